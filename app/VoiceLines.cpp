#include "app/VoiceLines.h"

#include <algorithm>

#include "engine/audio/AudioEngine.h"

const std::vector<std::string>& voiceLineFiles() {
    static const std::vector<std::string> files = [] {
        std::vector<std::string> v = {
            "APPLY AN OINTMENT .mp3",
            "APPLY ANOTHER MASK .mp3",
            "APPLY SOAP .mp3",
            "APPLY SOME MASK .mp3",
            "APPLY THE CREAM .mp3",
            "APPLY THE MASK .mp3",
            "APPLY THE NAIL PAINT .mp3",
            "CUT THE NAILS .mp3",
            "FEELING RELAXED .mp3",
            "FEELING SO FRESH .mp3",
            "GLIMMERDALE .mp3",
            "I NEED A FACE TREATMENT.mp3",
            "I NEED SOME TREATMENT FOR MY BACK.mp3",
            "I NEED SOME TREATMENT FOR MY LEGS .mp3",
            "IT'S MANICURE TIME.mp3",
            "IT'S MASAJ TIME .mp3",
            "IT'S TIME FOR PEDICURE.mp3",
            "IT'S WAXING TIME .mp3",
            "LET'S PUT THE HANDS IN THE WARM WATER .mp3",
            "MASAJ IT PROPERLY .mp3",
            "MY FEET LOOKS SO PERFECT THANK YOU FOR THE HELP .mp3",
            "NICE FREGRENCE .mp3",
            "NOW WAX IT .mp3",
            "PUT THE STONES ON THE BACK .mp3",
            "REMOVE THE BLACK HEADS .mp3",
            "REMOVE THE BOILS .mp3",
            "REMOVE THE DARK CIRCLES.mp3",
            "REMOVE THE DEAD SKIN .mp3",
            "REMOVE THE MARKS .mp3",
            "REMOVE THE NAIL PAINT .mp3",
            "REMOVE THE PIMPLES .mp3",
            "REMOVE THE UNWANTED HAIR .mp3",
            "RUB IT PROPERLY .mp3",
            "SHE NEEDS SOME TREATMENT CAN YOU HELP HER.mp3",
            "SHOWER IT .mp3",
            "SHOWER IT AGAIN .mp3",
            "SHOWER PLEASE .mp3",
            "TANKS FOR THE HELP .mp3",
            "USE SOME BANDAGE .mp3",
            "USE THE ERASER.mp3",
            "USE THE LASER .mp3",
            "USE THE PLUCKER .mp3",
            "USE THE SCRUBBER .mp3",
            "USE THE SOAP .mp3",
            "USE THE SPRAY .mp3",
            "USE THE TOWEL .mp3",
            "USE THE TWEEZER .mp3",
            "WAIT FOR SOMETIME .mp3",
            "WASH IT .mp3",
            "WE DID IT ALL SIX TREATMENTS ARE DONE .mp3",
            "WIPE IT .mp3",
            "WIPE IT WELL .mp3",
            "WOW I AM LOOK SO BEAUTIFUL THANKS FOR THE HELP .mp3",
            "WOW I FEELING SO GOOD .mp3",
            "WOW MY FACE LOOKS SO BEAUTIFUL .mp3",
            "WOW MY LEGS LOOKS BEAUTIFUL .mp3",
            "apply some oil.mp3",
            "put the stone in the plate.mp3",
        };
        std::sort(v.begin(), v.end());
        return v;
    }();
    return files;
}

void registerVoiceLines() {
    eng::AudioEngine::setVoiceLines([](const std::string& file) {
        return std::binary_search(voiceLineFiles().begin(), voiceLineFiles().end(), file);
    });
}
