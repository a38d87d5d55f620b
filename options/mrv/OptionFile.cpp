/*
 * Loads option values from a JSON tree into an OptionTable and does the file reading and saving
 * around it. ConfigVisitor walks the tree with one child visitor for each member, builds the
 * slash-separated name on the way down, and ends each leaf in StoreValue. A value that fails is
 * logged and counted, and its siblings are still read. In io, Open returns the whole file as a
 * stream in memory, while Save gathers text in memory and replaces the target only in Close.
 */
#include "options/mrv/OptionFile.h"

#include <cmath>
#include <cstdio>
#include <memory>

#include "base/DbgGlobal.h"
#include "options/mrv/Access.h"
#include "options/mrv/MrvLog.h"
#include "platform/PlatformFile.h"
#include "platform/PlatformRead.h"

namespace mrv {

namespace {

// A double with no fractional part inside the signed 64-bit range.
bool IsInt64(double d) {
  // The upper bound is exclusive because 2 to the 63rd does not fit. NaN fails the first test,
  // since it does not equal itself, and infinity fails the range.
  return std::trunc(d) == d && d >= -9223372036854775808.0 && d < 9223372036854775808.0;
}

// The limits are tested first because casting a double outside the range is undefined. -2.7 gives
// -2, 1e19 gives INT64_MAX and NaN gives 0.
int64_t TruncToInt64(double d) {
  if (std::isnan(d)) return 0;
  if (d >= 9223372036854775808.0) return INT64_MAX;
  if (d < -9223372036854775808.0) return INT64_MIN;
  return static_cast<int64_t>(d);
}

}  // namespace

ConfigVisitor::ConfigVisitor(OptionTable& table, const std::string& path) : m_Table(table), m_sName(path + "/") {}

// Errors are caught for each member, so one bad value does not stop the rest. With a null under a,
// and b holding an object with a null c, the visitor counts 1 for a and adds 1 from the child of
// b, 2 in all.
void ConfigVisitor::Visit(const json::Object& object) {
  for (json::Object::const_iterator it = object.Begin(); it != object.End(); ++it) {
    ConfigVisitor child(m_Table, m_sName + it->name);
    try {
      it->element.Accept(child);
    } catch (const Exception& e) {
      ++m_nSkipped;
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, "mrv::ConfigVisitor::Visit", "%s\n",
             e.GetChainedMessage().c_str());
    } catch (const json::Exception& e) {
      ++m_nSkipped;
      NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, "mrv::ConfigVisitor::Visit", "json::Exception: %s\n",
             e.what());
    }
    m_nSkipped += child.m_nSkipped;
  }
}

void ConfigVisitor::Visit(const json::Number& number) {
  const double d = number.Value();
  // The number's value decides, not its spelling: 3.0 becomes an Int and 3.5 or 1e19 a Double.
  if (IsInt64(d))
    StoreValue(new COptionValueInt(m_sName, static_cast<int64_t>(d)));
  else
    StoreValue(new COptionValueDouble(m_sName, d));
}

void ConfigVisitor::Visit(const json::String& string) {
  const std::string& s = string.Value();
  // compare accepts a string shorter than four characters and reports it as different, so no
  // length test is needed.
  if (s.compare(0, 4, "rgb(") == 0)
    StoreValue(new COptionValueColour(m_sName, s));
  else
    StoreValue(new COptionValueString(m_sName, s));
}

void ConfigVisitor::Visit(const json::Boolean& boolean) { StoreValue(new COptionValueBool(m_sName, boolean.Value())); }

void ConfigVisitor::Visit(const json::Null&) { throw OptionJsonValueNull("Attempt to read null value"); }

// Expects objects whose member name gives the type, as in [{"int": 1}, {"int": 2}], which becomes
// an int list of 1 and 2. The first member fixes the list's type. The list is stored only after
// the loop, so an exception on the way frees it and leaves the table unchanged.
void ConfigVisitor::Visit(const json::Array& array) {
  std::unique_ptr<COptionValueList> list;
  for (json::Array::const_iterator it = array.Begin(); it != array.End(); ++it) {
    const json::Object& object = it->As<json::Object>();
    for (json::Object::const_iterator m = object.Begin(); m != object.End(); ++m) {
      const std::string& kind = m->name;
      if (!list) {
        if (kind == "string")
          list.reset(new COptionValueListString(m_sName));
        else if (kind == "int")
          list.reset(new COptionValueListInt(m_sName));
        else if (kind == "double")
          list.reset(new COptionValueListDouble(m_sName));
        else if (kind == "bool")
          list.reset(new COptionValueListBool(m_sName));
        else if (kind == "colour")
          list.reset(new COptionValueListColour(m_sName));
        else
          throw OptionJsonValueArray("Array type not handled");
      }
      try {
        if (kind == "string")
          list->InsertString(m->element.As<json::String>().Value());
        else if (kind == "colour")
          list->InsertColour(m->element.As<json::String>().Value());
        else if (kind == "int")
          list->InsertInt(TruncToInt64(m->element.As<json::Number>().Value()));
        else if (kind == "double")
          list->InsertDouble(m->element.As<json::Number>().Value());
        else if (kind == "bool")
          list->InsertBool(m->element.As<json::Boolean>().Value());
      } catch (const Exception&) {
        throw OptionJsonValueArray("Attempt to insert value into array of wrong type");
      }
    }
  }
  // An empty array names no type, so nothing is stored and an existing option keeps its value.
  if (list) StoreValue(list.release());
}

// Takes ownership of value. A new key passes it on to the table; for a known key it is only a
// source to read from and is freed on return.
void ConfigVisitor::StoreValue(COptionValue* value) {
  std::unique_ptr<COptionValue> newValue(value);
  // Cuts the first and last character: /a/b/ becomes the key a/b. A name of one character, as a
  // bare value at an empty path has, gives the empty key.
  const std::string key = m_sName.size() >= 2 ? m_sName.substr(1, m_sName.size() - 2) : std::string();

  OptionTable::iterator it = m_Table.find(key);
  if (it == m_Table.end()) {
    m_Table[key] = newValue.release();
    return;
  }

  COptionValue* existing = it->second;
  // The option already in the table keeps its object and type; the new value is read through the
  // getter of that type, whatever type the file suggested.
  switch (existing->GetType()) {
    case String:
      existing->SetString(newValue->GetString());
      break;
    case Int:
      existing->SetInt(newValue->GetInt());
      break;
    case Double:
      existing->SetDouble(newValue->GetDouble());
      break;
    case Colour:
      existing->SetColour(newValue->GetColour());
      break;
    case Bool:
      existing->SetBool(newValue->GetBool());
      break;
    case ListString: {
      StringList l;
      newValue->GetListString(l);
      existing->SetListString(std::move(l));
      break;
    }
    case ListInt: {
      IntList l;
      newValue->GetListInt(l);
      existing->SetListInt(std::move(l));
      break;
    }
    case ListDouble: {
      DoubleList l;
      newValue->GetListDouble(l);
      existing->SetListDouble(std::move(l));
      break;
    }
    case ListColour: {
      ColourList l;
      newValue->GetListColour(l);
      existing->SetListColour(std::move(l));
      break;
    }
    case ListBool: {
      BoolList l;
      newValue->GetListBool(l);
      existing->SetListBool(std::move(l));
      break;
    }
  }
}

namespace io {

namespace {

const char kFatalText[] = "Unknown fatal error has occurred";

}  // namespace

// The caller owns the returned stream. It reads from memory, so later changes to the file do not
// reach it.
std::istream* Open(const std::string& path) {
  {
    MRV_LOG_STATEMENT(st, "mrv/io/open/file", 4);
    st.Stream() << path;
  }
  // Gives the specific access errors first; the read below still reports its own, as the file can
  // change in between.
  acs::CheckFileReadable(path);

  // A regular file only, read without waiting for a FIFO or reading a device without end, and
  // read once more after a read fault.
  std::string content;
  if (const int err = NmPlatform::ReadRegularFileTwice(path, NmPlatform::kMaxInputFileBytes, &content))
    throw IORead(NmPlatform::SystemErrorText(err), err);

  // Text mode: CR LF reads as LF.
  std::string text;
  text.reserve(content.size());
  for (size_t i = 0; i < content.size(); ++i) {
    // Drops a CR only when an LF follows: CR CR LF becomes CR LF, and a lone CR stays.
    if (content[i] == '\r' && i + 1 < content.size() && content[i + 1] == '\n') continue;
    text.push_back(content[i]);
  }
  return new std::istringstream(text);
}

Save::Save(const std::string& path, bool /*binary: the same on this platform*/)
    : m_sPath(NmPlatform::SaveTargetPath(path)) {
  {
    MRV_LOG_STATEMENT(st, "mrv/io/save/file", 4);
    st.Stream() << path;
  }
  // The folder has to be writable because the replacement is made beside the target. From here on
  // m_sPath is used, not the path passed in.
  acs::CheckDirWritable(util::ParentDir(m_sPath));
  try {
    acs::CheckFileWritable(m_sPath);
  } catch (const acs::AcsNotFound&) {
    // A new file: the replace creates it.
  } catch (const acs::AcsWrite&) {
    // A read-only option file is made writable before it is replaced.
    const int err = NmPlatform::ChangeMode(m_sPath, NmPlatform::kModeRead | NmPlatform::kModeWrite);
    // Rethrows the AcsWrite error when the mode cannot be changed.
    if (err != 0) throw;
    NM_LOG(NmDbg::kDbgLvl_Wrn, NmDbg::kDbgMod_Opt, 0, "mrv::io::Save::Save", "%s was read-only, made writable\n",
           m_sPath.c_str());
    // Checked again, since a changed mode alone does not prove that this process may write.
    acs::CheckFileWritable(m_sPath);
  }
}

// Does not call Close: text that was not closed is dropped and the target's content stays as it
// was.
Save::~Save() {}

void Save::Close() {
  if (m_bClosed) return;
  // Set before the work, so a second call returns at once even after a failed first one; the first
  // exception is the only report.
  m_bClosed = true;
  m_Stream.flush();
  if (!m_Stream) throw IOFatal(kFatalText);
  const std::string content = m_Stream.str();

  // A temporary of its own beside the file, flushed, then renamed over it with the file's
  // permissions; another writer of the same file never meets it.
  NmPlatform::CReplaceFile out(m_sPath);
  out.Write(content.data(), content.size());
  // The target is replaced by Commit alone. The log gets the system's reason, the caller a fixed
  // text.
  if (!out.Commit()) {
    NM_LOG(NmDbg::kDbgLvl_Err, NmDbg::kDbgMod_Opt, 0, "mrv::io::Save::Close", "cannot save %s: %s\n",
           m_sPath.c_str(), NmPlatform::SystemErrorText(out.Error()).c_str());
    throw IOFatal(kFatalText);
  }
}

}  // namespace io

namespace util {

// Keeps the separator, so /b gives / and not an empty path; /a/b gives /a/ and a bare b gives the
// current folder. A backslash is looked for only when there is no slash.
std::string ParentDir(const std::string& path) {
  size_t pos = path.rfind('/');
  if (pos == std::string::npos) pos = path.rfind('\\');
  if (pos == std::string::npos) return ".";
  return path.substr(0, pos + 1);
}

}  // namespace util
}  // namespace mrv
