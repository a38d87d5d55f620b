// The title sets of a DVD-Video disc as the ripper lists them: program chains, their angles (the
// cells to read), streams and palette, read from the disc's IFO files. These objects are the
// ripper's list objects.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "outside/VobSub.h"

namespace NmVobSub {

struct SDvdCell {
  uint32_t firstSector = 0;
  uint32_t lastSector = 0;
  int64_t startMs = 0;  // from the program chain's start
  int64_t lengthMs = 0;
};

struct SDvdSubStream {
  std::string lang;  // "en", or "--"
  int id = 0;        // the sub-stream number in the packs, 0 to 31
};

class CDvdStream : public NiDll::NiDVDRipper::IStream {
 public:
  CDvdStream(int type, std::string name) : m_type(type), m_name(std::move(name)) {}
  int iGetType() override { return m_type; }
  const char* iGetName() override { return m_name.c_str(); }

 private:
  int m_type;
  std::string m_name;
};

class CDvdStreamList : public NiDll::NiDVDRipper::IStreamList {
 public:
  int iGetCount() override { return static_cast<int>(items.size()); }
  NiDll::NiDVDRipper::IStream* iGetItem(int index) override {
    return index >= 0 && index < iGetCount() ? &items[static_cast<size_t>(index)] : nullptr;
  }
  std::vector<CDvdStream> items;
};

class CDvdAngle : public NiDll::NiDVDRipper::IAngle {
 public:
  int iGetLength() override;
  int iGetSize() override;
  std::vector<SDvdCell> cells;
};

class CDvdPgc : public NiDll::NiDVDRipper::IPgc {
 public:
  int iGetCount() override { return static_cast<int>(angles.size()); }
  NiDll::NiDVDRipper::IAngle* iGetItem(int index) override {
    return index >= 0 && index < iGetCount() ? &angles[static_cast<size_t>(index)] : nullptr;
  }
  std::vector<CDvdAngle> angles;
  CDvdStreamList streams;
  std::vector<SDvdSubStream> subStreams;  // in the chain's order
  uint32_t paletteYCrCb[16] = {};
};

class CDvdVts : public NiDll::NiDVDRipper::IVts {
 public:
  int iGetCount() override { return static_cast<int>(pgcs.size()); }
  NiDll::NiDVDRipper::IPgc* iGetItem(int index) override {
    return index >= 0 && index < iGetCount() ? &pgcs[static_cast<size_t>(index)] : nullptr;
  }
  NiDll::NiDVDRipper::IStreamList* iGetStreamList(int pgc) override {
    return pgc >= 0 && pgc < iGetCount() ? &pgcs[static_cast<size_t>(pgc)].streams : nullptr;
  }
  int number = 1;  // the title set's number on the disc, from 1
  int width = 720;
  int height = 480;
  std::vector<CDvdPgc> pgcs;
};

class CDvdVtsList : public NiDll::NiDVDRipper::IVtsList {
 public:
  int iGetCount() override { return static_cast<int>(items.size()); }
  NiDll::NiDVDRipper::IVts* iGetItem(int index) override {
    return index >= 0 && index < iGetCount() ? &items[static_cast<size_t>(index)] : nullptr;
  }
  std::vector<CDvdVts> items;
};

// Reads the title sets of the disc that DVDOpen finds at path. 0 or a ripper code.
int ReadDvdTitleSets(const std::string& path, CDvdVtsList* out);

}  // namespace NmVobSub
