// RenderTexture: an offscreen canvas of w x h pixels covering design units (0,0)-(w,h).
// Between begin() and end(), node->visit() draws the node with its own transform and its
// descendants', not its ancestors'. Shown through its sprite; saved to the writable folder.
#pragma once
#include <string>

#include "engine/scene/Sprite.h"

namespace eng {

class RenderTexture : public Node {
public:
    enum class Format { PNG, JPEG };
    static RenderTexture* create(int width, int height);
    bool initWithSize(int width, int height);

    void begin();
    void beginWithClear(float r, float g, float b, float a);
    void end();
    void clear(float r, float g, float b, float a);
    Sprite* getSprite() const { return m_sprite; }
    Texture* getTexture() const;

    // Writes the canvas to the writable folder under `fileName` (temporary file, then rename)
    // and writes a `save` trace event; with a gallery folder set, a PNG copy goes there too
    // (Gallery.h). Returns false (with a log line) when the writable folder's file failed.
    bool saveToFile(const std::string& fileName, Format format = Format::PNG);
    // Non-premultiplied RGBA8 copy, rows top to bottom (for checks and saving).
    std::vector<uint8_t> readPixelsRGBA() const;

    void visit(Renderer& renderer, const AffineTransform& parentTransform, uint8_t parentOpacity) override;

protected:
    RenderTexture() = default;
    ~RenderTexture() override;
    Sprite* m_sprite = nullptr;    // child that shows the canvas
    Renderer* m_canvas = nullptr;  // the renderer drawing into the texture
    bool m_drawing = false;
};

}  // namespace eng
