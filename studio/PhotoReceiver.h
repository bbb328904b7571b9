// What the painting studio needs of the treatment it lies on: a way to show the saved photo.
#pragma once

class PhotoReceiver {
public:
    virtual ~PhotoReceiver() = default;
    // Reloads the studio's picture from the writable folder and shows it in the scene.
    virtual void Photo_Save() = 0;
};
