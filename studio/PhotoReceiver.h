// What the painting studio needs of the treatment it lies on: a way to show the saved photo.
#pragma once
#include "engine/base/RefPtr.h"
#include "engine/render/Texture.h"

class PhotoReceiver {
public:
    virtual ~PhotoReceiver() = default;
    // Reloads the studio's picture from the writable folder and shows it in the scene.
    virtual void Photo_Save() = 0;

    // The studio says whether its picture was written before Photo_Save runs. When it was not,
    // the file there is an older one and must not be shown as this game's photo.
    void setPhotoWritten(bool written) { m_photoWritten = written; }
    bool isPhotoWritten() const { return m_photoWritten; }
    // A picture that could not be written is handed over itself: the treatment shows it from
    // memory, so the child still sees what she painted (null: none this time).
    void setPhotoInMemory(eng::Texture* picture) { m_photoInMemory = picture; }
    eng::Texture* photoInMemory() const { return m_photoInMemory.get(); }

private:
    bool m_photoWritten = true;
    eng::RefPtr<eng::Texture> m_photoInMemory;
};
