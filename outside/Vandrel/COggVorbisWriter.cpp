/*
 * Turns float PCM into an Ogg Vorbis stream, page by page, on a descriptor it neither opens nor
 * closes. After Open has written the headers, the caller repeats Buffer, fill and Wrote, and ends
 * with Finish. Wrote and Finish both hand over to Drain, which moves data from the analysis state
 * through blocks and packets to pages, and WritePage puts each page out.
 */
#include "outside/Vandrel/COggVorbisWriter.h"

#include <vorbis/vorbisenc.h>

#include "outside/Vandrel.h"
#include "platform/FsCall.h"

namespace NmVandrel {

using namespace NiDll::NiFFmpeg;

COggVorbisWriter::~COggVorbisWriter() {
  // Also unset after a failed encoder set-up, where Open has already cleared m_vi itself.
  // Otherwise the states are released in reverse order of their initialisation.
  if (!m_open)
    return;
  ogg_stream_clear(&m_os);
  vorbis_block_clear(&m_vb);
  vorbis_dsp_clear(&m_vd);
  vorbis_comment_clear(&m_vc);
  vorbis_info_clear(&m_vi);
}

int COggVorbisWriter::Open(int fd, int sampleRate, int channels, double quality, int serial) {
  if (m_open || fd < 0 || sampleRate <= 0 || channels <= 0)
    return kTranscodeErr_Internal;
  m_fd = fd;
  vorbis_info_init(&m_vi);
  if (vorbis_encode_init_vbr(&m_vi, channels, sampleRate, float(quality)) != 0) {
    vorbis_info_clear(&m_vi);
    return kTranscodeErr_OpenOutputCodec;
  }
  vorbis_comment_init(&m_vc);
  vorbis_comment_add_tag(&m_vc, "ENCODER", "Vandrel");
  vorbis_analysis_init(&m_vd, &m_vi);
  vorbis_block_init(&m_vd, &m_vb);
  ogg_stream_init(&m_os, serial);
  // Set before the headers go out, so that the destructor releases the five states even when a
  // step below fails.
  m_open = true;

  ogg_packet header, comments, codebooks;
  if (vorbis_analysis_headerout(&m_vd, &m_vc, &header, &comments, &codebooks) != 0)
    return kTranscodeErr_OpenOutputCodec;
  ogg_stream_packetin(&m_os, &header);
  ogg_stream_packetin(&m_os, &comments);
  ogg_stream_packetin(&m_os, &codebooks);
  // The audio starts on a page of its own.
  ogg_page page;
  while (ogg_stream_flush(&m_os, &page) != 0) {
    const int code = WritePage(page);
    if (code != 0)
      return code;
  }
  return 0;
}

float** COggVorbisWriter::Buffer(int frames) {
  return m_open && !m_finished ? vorbis_analysis_buffer(&m_vd, frames) : nullptr;
}

int COggVorbisWriter::Wrote(int frames) {
  if (!m_open || m_finished)
    return kTranscodeErr_Internal;
  // Zero must not reach vorbis_analysis_wrote, which takes it as the end of the stream.
  if (frames <= 0)
    return 0;
  vorbis_analysis_wrote(&m_vd, frames);
  m_frames += frames;
  return Drain();
}

int COggVorbisWriter::Finish() {
  if (!m_open)
    return kTranscodeErr_Internal;
  if (m_finished)
    return 0;
  // Set before Drain, which flushes the last, partly filled page only when it sees this flag.
  m_finished = true;
  vorbis_analysis_wrote(&m_vd, 0);
  return Drain();
}

int COggVorbisWriter::Drain() {
  while (vorbis_analysis_blockout(&m_vd, &m_vb) == 1) {
    if (vorbis_analysis(&m_vb, nullptr) != 0 || vorbis_bitrate_addblock(&m_vb) != 0)
      return kTranscodeErr_OpenOutputCodec;
    ogg_packet packet;
    while (vorbis_bitrate_flushpacket(&m_vd, &packet) == 1) {
      ogg_stream_packetin(&m_os, &packet);
      ogg_page page;
      // Gives a page only once enough data has gathered; the remaining packets wait in m_os for
      // later calls.
      while (ogg_stream_pageout(&m_os, &page) != 0) {
        const int code = WritePage(page);
        if (code != 0)
          return code;
      }
    }
  }
  if (m_finished) {
    ogg_page page;
    while (ogg_stream_flush(&m_os, &page) != 0) {
      const int code = WritePage(page);
      if (code != 0)
        return code;
    }
  }
  return 0;
}

int COggVorbisWriter::WritePage(const ogg_page& page) {
  // A page in one write: its header and body side by side.
  m_page.assign(page.header, page.header + page.header_len);
  m_page.insert(m_page.end(), page.body, page.body + page.body_len);
  return NmPlatform::FsWriteAll(m_fd, m_page.data(), m_page.size()) == 0 ? 0 : kTranscodeErr_WriteFile;
}

}  // namespace NmVandrel
