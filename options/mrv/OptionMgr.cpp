/*
 * Fills an in-memory table of options from JSON text and writes it back as one nested JSON object.
 * At start the defaults are merged first and the option file second, both through ConfigVisitor;
 * later lookups return pointers into the same table. A flush goes the other way: each value
 * becomes a JSON element, is placed by its slash-separated key in an object tree, and the finished
 * tree replaces the file. The table is guarded by one recursive mutex, and an error number left by
 * a failed start blocks the flush.
 */
#include "options/mrv/OptionMgr.h"

#include <cerrno>
#include <iostream>
#include <memory>
#include <sstream>

#include "base/BadFileCopy.h"
#include "base/DbgGlobal.h"
#include "options/json/JsonReader.h"
#include "options/json/JsonWriter.h"
#include "options/mrv/Access.h"
#include "options/mrv/MrvLog.h"
#include "platform/PlatformAccess.h"
#include "platform/PlatformFile.h"

// Stays null until it is assigned, so code running before that must not dereference it.
mrv::COptionMgr* g_pOptionMgr = nullptr;

namespace mrv {

namespace {

// Whether no file is at the path, and the folders before it are folders or missing.
bool NothingAt(const std::string& path) {
  // ENOENT alone counts as nothing there; a path that runs through a plain file gives another code
  // and so is still logged by aConfigUser.
  return NmPlatform::PathKind(path, nullptr) == ENOENT;
}

// The error number behind a failed open or read of the option file.
int ReadErrorOf(const Exception& e) {
  // The specific causes are tested first and EIO is the fallback, so an error of no recognised
  // type still gives a nonzero number, which is what makes aFlush refuse to write.
  if (const io::IORead* read = dynamic_cast<const io::IORead*>(&e)) return read->Error();
  if (dynamic_cast<const acs::AcsAccess*>(&e)) return EACCES;
  if (dynamic_cast<const acs::AcsNotAFile*>(&e)) return EISDIR;
  return EIO;
}

}  // namespace

// Only stores the two texts; the table stays empty until aConfigUser or aLoadConfig runs.
COptionMgr::COptionMgr(std::string optionFile, std::string defaultsText)
    : m_sOptionFile(std::move(optionFile)), m_sDefaultsText(std::move(defaultsText)) {}

// The table owns its values, so pointers got from aGetOption, aFindOption or aGetOrNewOption
// dangle from here on, as do the texts from aKeepText.
COptionMgr::~COptionMgr() {
  for (auto& entry : m_Options) delete entry.second;
}

void COptionMgr::aConfigUser() {
  static const char kFunc[] = "mrv::COptionMgr::aConfigUser";
  {
    MRV_LOG_STATEMENT(st, "mrv/options", 4);
    st.Stream() << "New COptionMgr object";
  }
  // aLoadConfig takes the same mutex again below, which works only because it is recursive.
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);

  // The defaults go first because they settle the kind of each option they name: a member of
  // another kind in the option file is then skipped. A failure here is logged and the option file
  // is still read.
  try {
    std::istringstream defaults(m_sDefaultsText);
    aLoadConfig(defaults);
  } catch (...) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, kFunc, "unexpected error!\n");
  }

  m_nReadError = 0;
  m_sKeptBadCopy.clear();
  // The two flags tell three outcomes apart. If Open throws, read stays false and whole stays
  // true, so no copy is made. Once the file is open, whole is false until aLoadConfig returns, so
  // an exception from the merge also leads to the copy. A plain return sets whole to the result.
  bool whole = true;
  bool read = false;
  try {
    std::unique_ptr<std::istream> in(io::Open(m_sOptionFile));
    read = true;
    whole = false;
    whole = aLoadConfig(*in);
  } catch (const acs::AcsNotFound& e) {
    // Until the options are first saved there is no option file: the defaults hold, and that is
    // not worth a line. A path through something that is no folder is.
    if (!NothingAt(m_sOptionFile))
      NM_LOG(NmDbg::kDbgLvl_Ifo, NmDbg::kDbgMod_Opt, 0, kFunc, "%s\n", e.GetChainedMessage().c_str());
  } catch (const Exception& e) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, kFunc, "%s\n", e.GetChainedMessage().c_str());
    // Not read at all: the file is left as it is, and the run's options are not written over it.
    if (!read) {
      // A nonzero value here makes every later aFlush throw before it touches the file.
      m_nReadError = ReadErrorOf(e);
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, kFunc,
             "The option file %s could not be read; it is left as it is and not written this run\n",
             m_sOptionFile.c_str());
    }
  } catch (const json::Exception& e) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, kFunc, "json::Exception: %s\n", e.what());
  } catch (...) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, kFunc, "unexpected error!\n");
  }
  // What was not merged would be lost at the next save.
  if (!whole) {
    if (NmDbg::KeepBadFileCopy(m_sOptionFile)) {
      // Set only after the copy succeeded, so a non-empty path means that the copy was made.
      m_sKeptBadCopy = m_sOptionFile + ".bad";
      NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Opt, 0, kFunc,
             "The option file %s cannot be used whole; a copy is kept as %s.bad\n", m_sOptionFile.c_str(),
             m_sOptionFile.c_str());
    } else {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, kFunc, "Cannot keep a copy of the option file %s as %s.bad\n",
             m_sOptionFile.c_str(), m_sOptionFile.c_str());
    }
  }
}

// Parses before taking the lock, so a direct call does not hold up other threads while it reads
// the stream. Parse errors go to standard output and end up as a false result instead of an
// exception.
bool COptionMgr::aLoadConfig(std::istream& in) {
  json::UnknownElement element;
  bool parsed = false;
  try {
    json::Reader::Read(element, in);
    parsed = true;
  } catch (const json::Reader::ParseException& e) {
    std::cout << "json::ParseException: " << e.what() << ", Line/offset: " << (e.m_locTokenBegin.m_nLine + 1) << "/"
              << (e.m_locTokenBegin.m_nLineOffset + 1) << "\n\n";
  } catch (const json::Exception& e) {
    std::cout << "json::Exception: " << e.what() << "\n";
  }

  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  ConfigVisitor visitor(m_Options, std::string());
  // Runs after a failed parse too, on whatever the element then holds; parsed keeps the result
  // false in that case.
  element.Accept(visitor);
  return parsed && visitor.SkippedCount() == 0;
}

const char* COptionMgr::aKeepText(const std::string& text) {
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  // Inserting a text that is already present returns the existing node, so two calls with "abc"
  // give the same pointer.
  return m_KeptTexts.insert(text).first->c_str();
}

// The lock covers only the lookup. A caller that uses the value beside other threads has to hold
// Mutex() itself for as long as it does so.
COptionValue* COptionMgr::aGetOption(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  OptionTable::iterator it = m_Options.find(key);
  if (it == m_Options.end()) {
    std::cout << "mrv::COptionMgr::aGetOption Option not found: (" << key << ")" << std::endl;
    throw OptionErrorNotFound("Option value not found");
  }
  return it->second;
}

COptionValue* COptionMgr::aFindOption(const std::string& key) {
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  OptionTable::iterator it = m_Options.find(key);
  return it == m_Options.end() ? nullptr : it->second;
}

// A value already present is returned even when its kind differs from the asked one, so a typed
// call on the result can throw. A null for an unknown kind is not stored, because aFlush
// dereferences each table entry without a check.
COptionValue* COptionMgr::aGetOrNewOption(const std::string& key, EnOptionValueType kind) {
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  OptionTable::iterator it = m_Options.find(key);
  if (it != m_Options.end()) return it->second;
  COptionValue* value = NewEmptyOptionValue(kind, key);
  if (value) m_Options[key] = value;
  return value;
}

// Handles one level per call and recurses through PutOptionVisitor. For "A/B/C" the head is "A"
// and the rest "B/C"; the next call splits off "B", and the last inserts "C" because no slash is
// left. False means that a level on the way was not an object.
bool COptionMgr::aPutOption(json::Object& target, const std::string& path, const json::UnknownElement& value) {
  const size_t slash = path.find('/');
  if (slash == std::string::npos) {
    if (target.Find(path) != target.End()) throw OptionErrorDuplicateKey("Key already exists");
    target.Insert(json::Object::Member(path, value));
    return true;
  }

  const std::string head = path.substr(0, slash);
  const std::string rest = path.substr(slash + 1);
  json::Object::iterator it = target.Find(head);
  if (it == target.End()) it = target.Insert(json::Object::Member(head, json::Object()));

  // The visitor keeps references to rest and value, so both must outlive the Accept call.
  PutOptionVisitor visitor(rest, value);
  it->element.Accept(visitor);
  return visitor.m_bResult;
}

namespace {

// Wraps each item in an object whose single member is named by the kind: the integers 1 and 2
// become [{"int":1},{"int":2}]. An empty list becomes an empty array.
template <typename ItemT, typename ToElement>
json::UnknownElement ListElement(const std::vector<ItemT>& items, const char* kind, ToElement toElement) {
  json::Array array;
  for (const auto& item : items) {
    json::Object one;
    one.Insert(json::Object::Member(kind, toElement(item)));
    array.Insert(one);
  }
  return array;
}

}  // namespace

void COptionMgr::aFlush() {
  std::lock_guard<std::recursive_mutex> lock(m_Mutex);
  if (m_nReadError != 0)
    throw io::IORead("The option file was not read at the start; it is not written", m_nReadError);
  json::Object object;
  // Byte order brings "a" before "a/b". If both are options, "a" is placed first as a plain value
  // and "a/b" then finds no object to enter.
  for (const auto& entry : m_Options) {
    const std::string& key = entry.first;
    const COptionValue* v = entry.second;
    json::UnknownElement element;
    switch (v->GetType()) {
      case String:
        element = json::String(v->GetString());
        break;
      case Int:
        // JSON numbers are held as doubles here, which represent integers exactly up to 2^53 in
        // magnitude.
        element = json::Number(static_cast<double>(v->GetInt()));
        break;
      case Double:
        element = json::Number(v->GetDouble());
        break;
      case Colour:
        // A colour is written as a plain JSON string, just like a String option, so the text alone
        // does not tell the two kinds apart.
        element = json::String(v->GetColour());
        break;
      case Bool:
        element = json::Boolean(v->GetBool());
        break;
      case ListString: {
        StringList l;
        v->GetListString(l);
        element = ListElement(l, "string", [](const std::string& s) { return json::UnknownElement(json::String(s)); });
        break;
      }
      case ListInt: {
        IntList l;
        v->GetListInt(l);
        element = ListElement(l, "int", [](int64_t n) { return json::UnknownElement(json::Number(static_cast<double>(n))); });
        break;
      }
      case ListDouble: {
        DoubleList l;
        v->GetListDouble(l);
        element = ListElement(l, "double", [](double d) { return json::UnknownElement(json::Number(d)); });
        break;
      }
      case ListColour: {
        ColourList l;
        v->GetListColour(l);
        element = ListElement(l, "colour", [](const std::string& s) { return json::UnknownElement(json::String(s)); });
        break;
      }
      case ListBool: {
        BoolList l;
        v->GetListBool(l);
        json::Array array;
        for (bool b : l) {
          json::Object one;
          one.Insert(json::Object::Member("bool", json::Boolean(b)));
          array.Insert(one);
        }
        element = array;
        break;
      }
    }
    // A value whose path runs through a member that is not an object is left out.
    try {
      aPutOption(object, key, element);
    } catch (const OptionErrorDuplicateKey& e) {
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, "mrv::COptionMgr::aFlush", "%s: %s\n", e.GetMessage().c_str(),
             key.c_str());
    }
  }

  // Created only after the whole tree is built, so an exception while collecting values leaves the
  // file untouched. Write fills a stream in memory; the file itself changes in Close, whose errors
  // pass to the caller.
  io::Save save(m_sOptionFile, false);
  json::Writer::Write(object, save.Stream());
  save.Close();
}

// The second half of the recursion in aPutOption. The other Visit overloads do nothing, so
// m_bResult stays false when the element is not an object.
void PutOptionVisitor::Visit(json::Object& object) { m_bResult = COptionMgr::aPutOption(object, m_sPath, m_Value); }

}  // namespace mrv
