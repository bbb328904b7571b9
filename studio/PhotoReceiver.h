// What the painting studio needs of the treatment it lies on: a way to show the saved photo.
#pragma once

class PhotoReceiver {
public:
    virtual ~PhotoReceiver() = default;
    // Reloads the studio's picture from the writable folder and shows it in the scene.
    virtual void Photo_Save() = 0;

    // The studio says whether its picture was written before Photo_Save runs. When it was not,
    // the file there is an older one and must not be shown as this game's photo.
    void setPhotoWritten(bool written) { m_photoWritten = written; }
    bool isPhotoWritten() const { return m_photoWritten; }

private:
    bool m_photoWritten = true;
};
