// A DVD-Video fixture made with ffmpeg, spumux and dvdauthor: MPEG-2 video with two AC3 audio
// streams ("en", "ru") and one sub-picture stream ("en") of two pictures drawn with QImage.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace VobSubTest {

// The first of the tools the folder needs that is missing, or "".
std::string MissingDvdTool();

// Colours of the pictures: the first has a red and a white box, the second two green ones; each
// box covers 600 pixels, far fewer than the transparent pixels around them.
extern const uint32_t kRed, kWhite, kGreen;  // 0xRRGGBB

// Writes root/VIDEO_TS of a film of `seconds` seconds whose pictures begin at the given times
// (the first, third, ... show the red and white picture, the others the green one), each shown
// for one second; without times the film has no sub-picture stream. Work files go to work. ""
// or what failed.
std::string BuildDvdFolder(const std::string& work, const std::string& root, int seconds,
                           const std::vector<double>& pictureTimes);

// An ISO image of root with the volume identifier given (genisoimage -dvd-video). "" or what failed.
std::string BuildDvdImage(const std::string& root, const std::string& iso, const std::string& volumeId);

}  // namespace VobSubTest
