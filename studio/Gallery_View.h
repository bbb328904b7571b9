// The gallery: the child's saved pictures, one at a time and large, oldest to newest, with
// arrows to walk through them, a close button, and a share button that asks the grown-ups'
// gate first and only then hands the picture to the host's share sheet. Opened over the studio
// (its album button) and over the title screen (its gallery button); it opens on the newest.
//
// Like the gate it lies over its screen as a layer of its own; the screen keeps its touches
// away from its content while `isOpen()`. `closed` runs once the gallery has removed itself.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "engine/scene/Label.h"
#include "engine/scene/Layer.h"
#include "engine/scene/Sprite.h"

class ParentGate;

class Gallery_View : public eng::Layer {
public:
    static Gallery_View* open(eng::Node* screen, std::function<void()> closed);
    static Gallery_View* create();
    bool init() override;

    void onTouchesBegan(const eng::TouchSet& touches) override;
    void keyBackClicked() override;

    void showPicture(int index);  // 0 = oldest; clamped
    void close();
    void share();  // through the gate

    int count() const { return int(m_pictures.size()); }
    int index() const { return m_index; }
    const std::string& shownFile() const;
    eng::Sprite* getPicture() const { return m_picture; }
    eng::Sprite* getPreviousButton() const { return m_previous; }
    eng::Sprite* getNextButton() const { return m_next; }
    eng::Sprite* getShareButton() const { return m_share; }
    eng::Sprite* getCloseButton() const { return m_close; }
    ParentGate* getGate() const { return m_gate; }

    static constexpr int kZOrder = 150000;  // over the studio, under the gate

protected:
    Gallery_View() = default;
    void shareShown();

    std::vector<std::string> m_pictures;
    int m_index = -1;
    std::function<void()> m_closed;
    bool m_finished = false;
    eng::Sprite* m_picture = nullptr;
    eng::Sprite* m_frame = nullptr;
    eng::Sprite* m_previous = nullptr;
    eng::Sprite* m_next = nullptr;
    eng::Sprite* m_share = nullptr;
    eng::Sprite* m_close = nullptr;
    eng::Label* m_counter = nullptr;
    eng::Label* m_empty = nullptr;
    ParentGate* m_gate = nullptr;
};
