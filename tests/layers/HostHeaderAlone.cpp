// Compiled on its own in every build: the host contract is enough for a host. A host with
// folders and nothing else fills it (without sound it leaves createAudio to the default, and
// needs no audio header), and every call a host makes is declared here.
#include "engine/platform/Host.h"

namespace {

class FoldersOnly final : public eng::Host {
public:
    std::vector<std::string> assetFolders() const override { return {"assets"}; }
    std::string writableFolder() const override { return "writable/"; }
};

}  // namespace

// Never called: it names what a host calls, so a declaration that goes missing fails the build.
void hostHeaderAlone() {
    FoldersOnly host;
    eng::installHost(host);
    gameOnLibraryLoad(nullptr);
    gameOnDeviceLocale("en");
    setHostBridge(nullptr);
    gameOnRendererInit(768, 1024);
    eng::setFrameFit(eng::FrameFit::Letterbox);
    eng::setHostFrameSize(768, 1024);
    eng::hostTouch(eng::Touch::Phase::Began, 0, 1.0f, 2.0f);
    eng::hostBackKey();
    eng::hostAcceleration(0, 0, -1);
    eng::hostCallback([] {});
    const eng::FramePixels pixels = eng::hostFramePixels(eng::runHostFrame(1.0f / 60.0f, true));
    const eng::FrameDamage& damage = eng::hostFrameDamage();
    (void)pixels;
    (void)damage;
}
