#!/usr/bin/env python3
"""Checks that the character pictures put each body part where the scenes put its overlays.

For each picture: the sprite's place in the scene layer, then design points where the picture
must be opaque (skin under foam, drops, pimples, masks, nails) or clear (the eye openings, through
which the eye whites and lenses show). Usage: check_layout.py ASSETGEN_BINARY ASSET_DIR
"""
import os
import subprocess
import sys


def probe(assetgen, path, pixels):
    """Alpha of the picture at each pixel (x right, y down), -1 outside it, read by the generator."""
    args = [assetgen, "--probe", path] + [str(v) for p in pixels for v in p]
    out = subprocess.run(args, capture_output=True, text=True, timeout=60)
    if out.returncode != 0:
        raise ValueError(out.stderr.strip() or "unreadable picture")
    return [int(v) for v in out.stdout.split()]


# picture: (position x, y in the scene layer, scale x, y), points that must be opaque, points that must be clear
FACE_BUBBLES = [(278, 428), (289, 390), (352, 444), (358, 402), (464, 428), (454, 392), (324, 621), (351, 582),
                (372, 619), (425, 594), (372, 529), (374, 502), (531, 558), (439, 318), (238, 433), (299, 328), (291, 321)]
FACE_SPOTS = [(317, 313), (435, 291), (290, 592), (500, 384), (476, 390), (279, 417), (382, 288), (385, 591), (379, 422),
              (287, 478), (476, 478), (389, 330)]
FACE_MARKERS = [(x, y - 125) for x, y in [
    (271, 715), (294, 748), (313, 720), (342, 751), (385, 748), (441, 749), (487, 747), (350, 700), (417, 718), (390, 690),
    (470, 714), (379, 646), (400, 611), (374, 586), (337, 587), (267, 595), (303, 563), (286, 530), (336, 533), (321, 488),
    (356, 466), (388, 442), (413, 468), (445, 470), (455, 505), (427, 556), (449, 586), (489, 587), (519, 604), (473, 555),
    (484, 521), (502, 553), (509, 711), (268, 558)]]
FACE_EYES = [(293, 508), (478, 508)]
LEG_POINTS = [(395, 615), (440, 567), (319, 407), (405, 504), (368, 539), (349, 505), (345, 413), (297, 353), (473, 468),
              (451, 483), (510, 353), (549, 308), (527, 300), (388, 467), (274, 301), (514, 508), (535, 406), (381, 609),
              (528, 469), (349, 535), (447, 570), (507, 498), (365, 419), (293, 333), (529, 393), (266, 275), (566, 337),
              (571, 266), (541, 398), (479, 608), (290, 300), (238, 241), (259, 226), (659, 778), (666, 680), (679, 634)]
BACK_POINTS = [(273, 556), (357, 387), (364, 533), (290, 495), (424, 445), (343, 327), (319, 255), (446, 311), (295, 387),
               (264, 476), (282, 403), (479, 536), (497, 441), (436, 378), (463, 345), (371, 624), (375, 545), (384, 314),
               (388, 241), (474, 469), (331, 464), (347, 299), (453, 291), (318, 497), (464, 488)]
FEET_LEFT = [(203.4, 476.1), (100.6, 476.1), (303.2, 529.1), (116.5, 656.8), (261.3, 772.6), (318, 259), (201, 293),
             (114, 364), (134, 349), (275, 274)]
FEET_RIGHT = [(565.7, 476.1), (663.5, 475.0), (456.9, 515.9), (504.9, 766.6), (646.6, 672.8), (448, 256), (521, 268),
              (655, 361), (549, 316), (498.8, 274.5)]
HAND_POINTS = [(178, 575), (191, 560), (180, 613), (170, 722), (147, 748), (604, 607), (615, 621), (598, 566), (600, 711),
               (628, 729), (161, 667), (224, 611), (539, 586), (632, 523), (78, 370), (164, 293), (213, 267), (271, 296),
               (368, 476), (697, 374), (614, 296), (564, 271), (505, 299), (410, 479), (595, 623), (176, 695), (183, 558)]
ARM_MARKERS = [(227.34, 951.17), (211.37, 928.26), (189.43, 889.35), (172.47, 846.35), (151.50, 797.50), (147.51, 775.46),
               (124.49, 689.65), (135.51, 648.81), (154.42, 605.80), (173.44, 559.98), (209.32, 547.01), (510.86, 812.41),
               (564.73, 782.59), (602.66, 753.63), (623.63, 735.69), (637.57, 674.74), (623.63, 624.82), (590.67, 552.85),
               (579.76, 536.85), (541.72, 431.17), (208.34, 437.22), (251.25, 385.13), (614, 660), (163, 645), (611, 595),
               (220, 490), (143, 639)]

CASES = [
    ("ph3_Character1.png", (389, 248, 1, 1), FACE_SPOTS + FACE_BUBBLES, FACE_EYES),
    ("ph3_charFace_3.png", (384.05, 531.96, 1.01, 1), FACE_MARKERS + FACE_SPOTS[:9], FACE_EYES),
    ("ph3_Green_Mask_Use.png", (383.08, 478.07, 1, 1), FACE_MARKERS, FACE_EYES),
    ("ph3_Yeallow_Mask_Use.png", (383.08, 464.02, 1, 1), FACE_MARKERS, FACE_EYES),
    ("ph3_charEye_Whote_Part - Left1.png", (293, 508, 1, 1), [(293, 508)], []),
    ("ph3_charEye_Whote_Part - Right1.png", (478, 508, 1, 1), [(478, 508)], []),
    ("ph3_charEye_Lance - Left1.png", (288, 510, 1, 1), [(288, 510)], []),
    ("ph3_charEye_Close.png", (384.05, 512, 1, 1), FACE_EYES, []),
    ("ph1_Leg_01.png", (423, 445, 1, 1), LEG_POINTS, []),
    ("p1_Leg_Mask.png", (460, 458, 1, 1), LEG_POINTS[:20], []),
    ("ph2_character_1.png", (403, 480, 1, 1), BACK_POINTS, []),
    ("ph4_legleft1.png", (184, 726, 1, 1), FEET_LEFT, []),
    ("ph4_legright1.png", (582, 726, 1, 1), FEET_RIGHT, []),
    ("p5_Hand.png", (380, 629, 1, 1), HAND_POINTS, []),
    ("ph6_charBody1.png", (387, 512, 1, 1), ARM_MARKERS, []),
    ("ph6_charface1.png", (371, 688, 1, 1), [(377, 578), (372, 710), (300, 640)], [(314.5, 676), (429.5, 676)]),
]


# (cover, covered): the scenes hide a mask under a copy of the bare skin drawn into a canvas, so the
# copy must be opaque wherever the mask shows, or the mask peeks out before it is painted.
COVERS = [
    (("ph3_charFace_3.png", 384.05, 531.96, 1.01, 1), ("ph3_Green_Mask_Use.png", 383.08, 478.07, 1, 1)),
    (("ph3_charFace_3.png", 384.05, 531.96, 1.01, 1), ("ph3_Yeallow_Mask_Use.png", 383.08, 464.02, 1, 1)),
    (("ph6_Bodyspa skin.png", 387.08, 510.92, 1, 1), ("ph6_Mask_Use_02L.png", 186.46, 722.72, 1, 1)),
    (("ph6_Bodyspa skin.png", 387.08, 510.92, 1, 1), ("ph6_Mask_Use_02R.png", 575.76, 643.76, 1, 1)),
    (("ph1_Leg_01.png", 423, 445, 1, 1), ("p1_Leg_Mask.png", 460, 458, 1, 1)),
]


def size_of(path):
    with open(path, "rb") as f:
        head = f.read(24)
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def to_pixels(path, px, py, sx, sy, pts):
    w, h = size_of(path)
    return [(int(round((x - px) / sx + w / 2)), int(round(h / 2 - (y - py) / sy))) for x, y in pts]


def check_covers(assetgen, assets, problems):
    for (cname, cx, cy, csx, csy), (mname, mx, my, msx, msy) in COVERS:
        mpath, cpath = os.path.join(assets, mname), os.path.join(assets, cname)
        w, h = size_of(mpath)
        pts = [(mx + (i - w / 2) * msx, my + (h / 2 - j) * msy) for j in range(4, h, 10) for i in range(4, w, 10)]
        under = probe(assetgen, mpath, to_pixels(mpath, mx, my, msx, msy, pts))
        over = probe(assetgen, cpath, to_pixels(cpath, cx, cy, csx, csy, pts))
        bare = [(x, y) for (x, y), a, b in zip(pts, under, over) if a > 40 and b < 250]
        if bare:
            x, y = bare[0]
            problems.append(f"{mname} shows past {cname} at {len(bare)} points, e.g. ({x:.0f}, {y:.0f})")


def main():
    assetgen, assets = sys.argv[1], sys.argv[2]
    problems = []
    for name, (px, py, sx, sy), solid, clear in CASES:
        path = os.path.join(assets, name)
        with open(path, "rb") as f:
            head = f.read(24)
        w, h = int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")
        pts = [(x, y, True) for x, y in solid] + [(x, y, False) for x, y in clear]
        pixels = [(int(round((x - px) / sx + w / 2)), int(round(h / 2 - (y - py) / sy))) for x, y, _ in pts]
        try:
            alphas = probe(assetgen, path, pixels)
        except (OSError, ValueError, subprocess.TimeoutExpired) as e:
            problems.append(f"{name}: {e}")
            continue
        for (x, y, want_solid), a in zip(pts, alphas):
            if a < 0:
                problems.append(f"{name}: the point ({x}, {y}) lies outside the picture")
            elif want_solid and a < 250:
                problems.append(f"{name}: ({x}, {y}) should be covered by the body, alpha is {a}")
            elif not want_solid and a > 5:
                problems.append(f"{name}: ({x}, {y}) should be an opening, alpha is {a}")
    try:
        check_covers(assetgen, assets, problems)
    except (OSError, ValueError, subprocess.TimeoutExpired) as e:
        problems.append(f"cannot compare the skin copies with their masks: {e}")
    for p in problems:
        print(p)
    print(f"checked {len(CASES)} character pictures and {len(COVERS)} hidden masks: {len(problems)} problem(s)")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
