#!/usr/bin/env python3
"""Lays out the web edition's site: the page, the engine and the content in packs.

    pack_site.py --sources REPO --assets build/assets --built build-web/engine --out build-web/web

Content goes into packs by the screen that first needs it, so a phone downloads little before
the first frame and each level's pictures and sounds on the way to that level:

    splash     what the splash shows, the language's texts
    title      the title screen, the level map, the story cards, the fonts
    play       what every treatment and the painting studio share
    legs ... underarms   what only that level uses

A file belongs to the screens whose sources name it (the literal scan of the content check,
tools/assetgen/check_assets.py): app/ and the splash -> splash, the other scenes/ -> title,
studio/ and treatments/common/ -> play (but a row of the treatments' table, `SceneInfo
kFaceScene{3, ...}`, names its level's files), treatments/<level>/ -> that level. Named by more than
one level, or by none, it goes to the earliest group that could need it (a particle or atlas
picture goes with its file). Each group has a pack for everyone and one per language (the
voice lines and pictures with words); English has its own only where every language has its
own copy, so no player downloads two copies of a line.

Every file the page fetches beyond index.html, manifest.json and sw.js carries a hash of its
bytes in its name (so it can be kept for ever); assets/manifest.json lists the engine and the
packs with sizes and SHA-256 hashes (the page checks each download against them) and every
file's place in its pack. Files that shrink are stored beside themselves as .br and .gz for a
server to send as they are. The same inputs give the same bytes.
"""
import argparse
import gzip
import hashlib
import json
import os
import re
import shutil
import subprocess
import sys

GROUPS = ["splash", "title", "play", "legs", "back", "face", "feet", "hands", "underarms"]
LEVEL_DIRS = {"legs": "legs", "back": "back", "face": "face", "feet": "feet", "hands": "hands",
              "underarm": "underarms"}
SPLASH_SOURCES = ("scenes/SplashActivity.",)
# Sources that list files to say what they are, not where they are used: the table of every
# voice line (which sounds the music steps back under).
CATALOGUES = ("app/VoiceLines.",)
PAGE_FILES = ["index.html", "glimmerdale-page.js", "sw.js", "glimmerdale.webmanifest"]
COMPRESS_TYPES = (".html", ".js", ".wasm", ".json", ".webmanifest", ".pack", ".svg")
WORTH = 0.9  # a compressed copy is kept when it is at most this share of the file


LEVELS = ["legs", "back", "face", "feet", "hands", "underarms"]
# A row of the treatments' shared table names one level's files: `SceneInfo kFaceScene{3, ...};`.
TABLE_ROW = re.compile(r"\bSceneInfo\s+k\w+\s*\{\s*([1-6])\s*,")


def row_levels(path):
    """{line number: level group} for the lines of the rows of a treatments' table."""
    rows, level = {}, None
    with open(path, encoding="utf-8", errors="replace") as f:
        for n, line in enumerate(f, 1):
            m = TABLE_ROW.search(line)
            if m:
                level = LEVELS[int(m.group(1)) - 1]
            if level:
                rows[n] = level
            if level and "};" in line:
                level = None
    return rows


def group_of_source(rel):
    parts = rel.split("/")
    if parts[0] == "treatments" and parts[1] in LEVEL_DIRS:
        return LEVEL_DIRS[parts[1]]
    if parts[0] == "studio" or parts[:2] == ["treatments", "common"]:
        return "play"
    if parts[0] == "app" or rel.startswith(SPLASH_SOURCES):
        return "splash"
    return "title"


def names_by_group(sources):
    """{literal name or pattern: set of groups whose sources name it}."""
    sys.path.insert(0, os.path.join(sources, "tools", "assetgen"))
    import check_assets  # the content check's own scan: one reading of the sources
    found = {}
    for d in check_assets.GAME_DIRS:
        for base, _, files in sorted(os.walk(os.path.join(sources, d))):
            for fn in sorted(files):
                if not fn.endswith((".cpp", ".h", ".hpp", ".cc")):
                    continue
                rel = os.path.relpath(os.path.join(base, fn), sources).replace(os.sep, "/")
                if rel.startswith(CATALOGUES):
                    continue
                path = os.path.join(base, fn)
                rows = row_levels(path)
                for lit, line in check_assets.literals_of_file(path):
                    found.setdefault(lit, set()).add(rows.get(line) or group_of_source(rel))
    patterns = []
    for lit, groups in found.items():
        name = lit.encode().decode("unicode_escape") if "\\" in lit else lit
        rx = re.escape(name).replace(r"\%", "%").replace(re.escape(check_assets.WILD), ".*")
        rx = re.compile("^" + re.sub(r"%0?\d*d", "[0-9]+", rx) + "$")
        patterns.append((rx, groups))
    return patterns


def earliest(groups):
    """The one group a file goes to, named by `groups`."""
    for g in ("splash", "title"):
        if g in groups:
            return g
    levels = [g for g in groups if g not in ("play",)]
    if "play" in groups or len(levels) != 1:
        return "play" if groups else "title"
    return levels[0]


def read_tree(folder):
    out = {}
    for base, _, files in os.walk(folder):
        for fn in files:
            path = os.path.join(base, fn)
            out[os.path.relpath(path, folder).replace(os.sep, "/")] = path
    return out


def sha256(data):
    return hashlib.sha256(data).hexdigest()


def versioned(name, data):
    stem, dot, ext = name.partition(".")
    return f"{stem}.{sha256(data)[:12]}.{ext}" if dot else f"{name}.{sha256(data)[:12]}"


def assign(sources, assets):
    """[(file name in the folder, group, language or None)] for every content file."""
    tree = read_tree(assets)
    patterns = names_by_group(sources)
    languages = sorted(d for d in os.listdir(assets)
                       if os.path.isdir(os.path.join(assets, d)) and any(n.endswith(".mp3") for n in os.listdir(os.path.join(assets, d))))
    own = {lang: {n[len(lang) + 1:] for n in tree if n.startswith(lang + "/")} for lang in languages}

    def named(name):
        groups = set()
        for rx, gs in patterns:
            if rx.match(name):
                groups |= gs
        return groups

    group = {}
    for name in tree:
        if "/" not in name:
            group[name] = earliest(named(name)) if named(name) else None
    # Pictures that a particle or skeleton file names go with that file.
    for name, path in tree.items():
        if "/" in name or group.get(name) is None:
            continue
        picture = None
        if name.endswith(".plist"):
            with open(path, encoding="utf-8", errors="replace") as f:
                m = re.search(r"<key>textureFileName</key>\s*<string>([^<]+)</string>", f.read())
            picture = m.group(1) if m else None
        elif name.endswith(".atlas"):
            with open(path, encoding="utf-8", errors="replace") as f:
                picture = f.readline().strip()
        if picture in group:
            have = group[picture]
            group[picture] = earliest({g for g in (have, group[name]) if g})
    out = []
    for name in sorted(tree):
        top, _, rest = name.partition("/")
        if top in own and rest:
            g = "splash" if rest == "texts.tsv" else (group.get(rest) or "title")
            out.append((name, g, top))
        elif "/" in name:
            out.append((name, "title", None))  # fonts and their licences
        else:
            g = group[name] or "title"
            english = bool(languages) and all(name in own[lang] for lang in languages)
            out.append((name, g, "en" if english else None))
    return out


def write(path, data):
    os.makedirs(os.path.dirname(path), exist_ok=True)
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def compress_all(folder, names):
    """Writes .gz (and .br, through node's zlib) beside each file that shrinks enough."""
    brotli = []
    for name in names:
        if not name.endswith(COMPRESS_TYPES):
            continue
        path = os.path.join(folder, name)
        with open(path, "rb") as f:
            data = f.read()
        packed = gzip.compress(data, compresslevel=9, mtime=0)
        if len(packed) <= WORTH * len(data):
            write(path + ".gz", packed)
            brotli.append(path)
    if brotli:
        script = ("const z=require('zlib'),fs=require('fs');"
                  "for(const p of process.argv.slice(1)){const d=fs.readFileSync(p);"
                  "const b=z.brotliCompressSync(d,{params:{[z.constants.BROTLI_PARAM_QUALITY]:11,"
                  "[z.constants.BROTLI_PARAM_SIZE_HINT]:d.length}});"
                  "if(b.length<=" + str(WORTH) + "*d.length){fs.writeFileSync(p+'.br.tmp',b);fs.renameSync(p+'.br.tmp',p+'.br');}}")
        subprocess.run(["node", "-e", script, *brotli], check=True)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--sources", required=True)
    ap.add_argument("--assets", required=True)
    ap.add_argument("--built", required=True, help="the build's glimmerdale.js, .wasm and page files")
    ap.add_argument("--built-threads", help="the threaded build's glimmerdale-threads.js, .wasm and .worker.js")
    ap.add_argument("--out", required=True)
    a = ap.parse_args()

    site = a.out + ".new"
    shutil.rmtree(site, ignore_errors=True)
    os.makedirs(os.path.join(site, "assets"))
    written = []

    def put(name, data):
        write(os.path.join(site, name), data)
        written.append(name)

    # The engine.
    def built(name):
        with open(os.path.join(a.built, name), "rb") as f:
            return f.read()
    wasm, js = built("glimmerdale.wasm"), built("glimmerdale.js")
    engine = {"wasm": versioned("glimmerdale.wasm", wasm), "wasmBytes": len(wasm), "wasmSha256": sha256(wasm),
              "js": versioned("glimmerdale.js", js), "jsBytes": len(js), "jsSha256": sha256(js)}
    put(engine["wasm"], wasm)
    put(engine["js"], js)
    # The threaded engine, for pages that are cross-origin isolated, and the script its workers
    # start with.
    threaded = None
    if a.built_threads:
        threaded = {}
        for key, name, named in (("wasm", "glimmerdale-threads.wasm", "glimmerdale-threads.wasm"),
                                 ("js", "glimmerdale-threads.js", "glimmerdale-threads.js"),
                                 ("worker", "glimmerdale-threads.worker.js", "glimmerdale-threads-worker.js")):
            with open(os.path.join(a.built_threads, name), "rb") as f:
                data = f.read()
            threaded.update({key: versioned(named, data), key + "Bytes": len(data), key + "Sha256": sha256(data)})
            put(threaded[key], data)

    # The content.
    packs, files = {}, []
    for name, group, language in assign(a.sources, a.assets):
        key = group if language is None else f"{group}-{language}"
        with open(os.path.join(a.assets, name), "rb") as f:
            data = f.read()
        pack = packs.setdefault(key, {"group": group, "language": language, "data": bytearray()})
        files.append({"name": name, "pack": key, "offset": len(pack["data"]), "bytes": len(data)})
        pack["data"] += data
    entries = []
    for key in sorted(packs, key=lambda k: (GROUPS.index(packs[k]["group"]), k)):
        p = packs[key]
        data = bytes(p["data"])
        file = "assets/" + versioned(key + ".pack", data)
        put(file, data)
        entries.append({"name": key, "file": file, "group": p["group"], "language": p["language"],
                        "bytes": len(data), "sha256": sha256(data)})

    # The page, its icons and its script under a versioned name.
    page_js = built("glimmerdale-page.js")
    page_name = versioned("glimmerdale-page.js", page_js)
    put(page_name, page_js)
    icons = {}
    for name in sorted(os.listdir(a.built)):
        if name.startswith("icon-") or name == "favicon.svg":
            icons[name] = versioned(name, built(name))
            put(icons[name], built(name))
    manifest = {"engine": engine, "page": page_name, "groups": GROUPS, "packs": entries, "files": files}
    if threaded:
        manifest["engineThreads"] = threaded
    manifest_bytes = json.dumps(manifest, separators=(",", ":"), ensure_ascii=False).encode()
    version = sha256(manifest_bytes)[:12]

    webmanifest = json.loads(built("glimmerdale.webmanifest"))
    for icon in webmanifest.get("icons", []):
        icon["src"] = icons[icon["src"]]
    put("glimmerdale.webmanifest", json.dumps(webmanifest, indent=1, ensure_ascii=False).encode())

    html = built("index.html").decode()
    for plain, named in [("glimmerdale-page.js", page_name)] + sorted(icons.items()):
        html = html.replace('"' + plain + '"', '"' + named + '"')
    # The engine starts downloading with the page, before the content's manifest names it.
    preload = (f'<link rel="preload" href="{engine["wasm"]}" as="fetch" crossorigin>\n'
               f'<link rel="preload" href="{engine["js"]}" as="fetch" crossorigin>\n')
    if threaded:
        # The one the page will run: the threaded engine where the page is cross-origin isolated.
        files_of = {"isolated": [threaded["wasm"], threaded["js"], threaded["worker"]],
                    "plain": [engine["wasm"], engine["js"]]}
        preload = ("<script>\n(function () {\n"
                   f"  var files = {json.dumps(files_of, separators=(',', ':'))};\n"
                   "  (self.crossOriginIsolated ? files.isolated : files.plain).forEach(function (href) {\n"
                   "    var link = document.createElement('link');\n"
                   "    link.rel = 'preload'; link.as = 'fetch'; link.crossOrigin = ''; link.href = href;\n"
                   "    document.head.appendChild(link);\n"
                   "  });\n})();\n</script>\n")
    html = html.replace('<link rel="manifest"', preload + '<link rel="manifest"', 1)
    put("index.html", html.encode())

    # The service worker: what to keep before the page may play offline.
    core = ["./", "index.html", "glimmerdale.webmanifest", "assets/manifest.json", page_name,
            engine["js"], engine["wasm"]] + sorted(icons.values())
    if threaded:
        core += [threaded["js"], threaded["wasm"], threaded["worker"]]
    sw = built("sw.js").decode().replace("'@VERSION@'", json.dumps(version)).replace("['@CORE@']", json.dumps(core))
    put("sw.js", sw.encode())
    put("assets/manifest.json", manifest_bytes)

    compress_all(site, written)
    shutil.rmtree(a.out, ignore_errors=True)
    os.replace(site, a.out)
    start = [e for e in entries if e["group"] == "splash"]
    print(f"web site: version {version}, wasm {len(wasm)} bytes, {len(entries)} packs "
          f"(splash {sum(e['bytes'] for e in start)} bytes in all languages)")


if __name__ == "__main__":
    sys.exit(main())
