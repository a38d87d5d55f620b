/*
 * Builds DVD-Video test folders and ISO images by feeding generated input to external command-line
 * tools. BuildDvdFolder draws two PNGs, has ffmpeg make the movie, has spumux mix the pictures in
 * and passes the result to dvdauthor; each step reads files that an earlier one left in the work
 * folder, so their order is fixed. A failure comes back as text naming the step, success as an
 * empty string. The work folder must exist beforehand.
 */
#include "outside/vobsub/tests/DvdFixture.h"

#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "outside/testmedia/TestMedia.h"
#include "outside/vobsub/tests/VobSubPairWriter.h"

namespace VobSubTest {

using NmTestMedia::RunQuiet;
using NmTestMedia::ShellQuote;

const uint32_t kRed = 0xE02020, kWhite = 0xF0F0F0, kGreen = 0x20C020;

namespace {

// The name enters the shell command unquoted, so pass plain tool names only.
bool HasTool(const char* name) { return RunQuiet(std::string("command -v ") + name); }

// An opaque box of one colour.
void Box(QImage& image, int x, int y, int w, int h, uint32_t rgb) {
  // Nothing is clipped here: the box must lie inside the image.
  for (int j = y; j < y + h; ++j)
    for (int i = x; i < x + w; ++i) image.setPixel(i, j, 0xFF000000u | rgb);
}

bool DrawPictures(const std::string& work) {
  QImage a(240, 48, QImage::Format_ARGB32);
  // A new QImage holds uninitialised pixels, so the background must be cleared before drawing.
  a.fill(Qt::transparent);
  Box(a, 10, 6, 50, 12, kRed);
  Box(a, 180, 30, 50, 12, kWhite);
  QImage b(240, 48, QImage::Format_ARGB32);
  b.fill(Qt::transparent);
  Box(b, 20, 6, 40, 14, kGreen);
  Box(b, 180, 28, 40, 14, kGreen);
  return a.save(QString::fromStdString(work + "/a.png"), "PNG") && b.save(QString::fromStdString(work + "/b.png"), "PNG");
}

std::string Clock(double s) {
  char buf[32];
  // Hours are fixed at 00, so times should stay below one hour; 75.5 gives 00:01:15.50.
  std::snprintf(buf, sizeof buf, "00:%02d:%05.2f", int(s / 60), s - 60 * int(s / 60));
  return buf;
}

}  // namespace

std::string MissingDvdTool() {
  for (const char* t : {"ffmpeg", "spumux", "dvdauthor"})
    if (!HasTool(t)) return t;
  return std::string();
}

std::string BuildDvdFolder(const std::string& work, const std::string& root, int seconds,
                           const std::vector<double>& pictureTimes) {
  if (!DrawPictures(work)) return "drawing the pictures";
  const std::string t = std::to_string(seconds);
  const std::string movie = work + "/movie.mpg", withSubs = work + "/movie_sub.mpg";
  if (!RunQuiet("ffmpeg -nostdin -v error -y -f lavfi -i testsrc=size=720x480:rate=30000/1001 -f lavfi -i "
                "sine=frequency=440:sample_rate=48000 -f lavfi -i sine=frequency=880:sample_rate=48000 -t " +
                t + " -map 0:v -map 1:a -map 2:a -target ntsc-dvd -aspect 4:3 -ac 2 " + ShellQuote(movie)))
    return "ffmpeg";
  std::string xml = "<subpictures>\n <stream>\n";
  for (size_t i = 0; i < pictureTimes.size(); ++i)
    xml += "  <spu start=\"" + Clock(pictureTimes[i]) + "\" end=\"" + Clock(pictureTimes[i] + 1.0) + "\" image=\"" +
           (i % 2 == 0 ? "a.png" : "b.png") + "\" xoffset=\"200\" yoffset=\"380\"/>\n";
  xml += " </stream>\n</subpictures>\n";
  // spumux is skipped without pictures; the rename puts the movie where the later steps expect it.
  if (pictureTimes.empty()) {
    if (!RunQuiet("mv " + ShellQuote(movie) + " " + ShellQuote(withSubs))) return "mv";
  } else {
    if (!SaveText(work + "/sub.xml", xml)) return "writing sub.xml";
    // The cd lets sub.xml name its images without a path. The shell opens the redirected files
    // after it, so work should be an absolute path.
    if (!RunQuiet("cd " + ShellQuote(work) + " && spumux -s 0 sub.xml < " + ShellQuote(movie) + " > " +
                  ShellQuote(withSubs)))
      return "spumux";
  }
  const std::string author = "<dvdauthor dest=\"" + root +
                             "\">\n <vmgm/>\n <titleset>\n  <titles>\n   <audio lang=\"en\"/>\n"
                             "   <audio lang=\"ru\"/>\n" + (pictureTimes.empty() ? "" : "   <subpicture lang=\"en\"/>\n") +
                             "   <pgc>\n    <vob file=\"" +
                             withSubs + "\"/>\n   </pgc>\n  </titles>\n </titleset>\n</dvdauthor>\n";
  if (!SaveText(work + "/dvd.xml", author)) return "writing dvd.xml";
  if (!RunQuiet("VIDEO_FORMAT=NTSC dvdauthor -x " + ShellQuote(work + "/dvd.xml"))) return "dvdauthor";
  // Reached only on success; after a failure the movie files stay in work.
  std::remove(movie.c_str());
  std::remove(withSubs.c_str());
  return std::string();
}

std::string BuildDvdImage(const std::string& root, const std::string& iso, const std::string& volumeId) {
  if (!HasTool("genisoimage")) return "genisoimage";
  if (!RunQuiet("genisoimage -quiet -dvd-video -V " + ShellQuote(volumeId) + " -o " + ShellQuote(iso) + " " +
                ShellQuote(root)))
    return "genisoimage";
  return std::string();
}

}  // namespace VobSubTest
