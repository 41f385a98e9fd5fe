// The reply envelope of every decoding path, with the warnings each path writes.
#include "channel/dataprocess.h"
#include "channel/qidregistry.h"
#include "channel/websocketrequest.h"
#include "settings/logfile.h"

#include "MSG.pb.h"
#include "yoxua.pb.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>

#include <cctype>
#include <ostream>
#include <string>

namespace {

// Qt's message handler is a plain function without a user pointer, so the list to fill has to be
// reachable as a global.
QStringList* capturedLog = nullptr;

// Puts a two-character level mark before the text. The tests select warnings with "^W " and strip
// the mark with mid(2).
void captureMessage(QtMsgType type, const QMessageLogContext&, const QString& text) {
  const char* level = type == QtWarningMsg ? "W " : type == QtDebugMsg ? "D " : "? ";
  if (capturedLog) capturedLog->append(QLatin1String(level) + text);
}

// Captures the Qt log lines written while it lives.
class LogCapture {
 public:
  // The list is set before the handler is installed, and the destructor undoes both in reverse.
  // Only one capture may live at a time, as the destructor sets the shared pointer to null.
  LogCapture() {
    capturedLog = &lines;
    previous_ = qInstallMessageHandler(captureMessage);
  }
  ~LogCapture() {
    qInstallMessageHandler(previous_);
    capturedLog = nullptr;
  }
  QStringList lines;

 private:
  QtMessageHandler previous_;
};

// A null value is how replyEnvelope reports that there is no envelope. QJsonObject keeps its keys
// sorted, so expected texts must list them alphabetically: Counter, Data, Err, ObjCount, Qid.
std::string compact(const QJsonValue& v) {
  if (v.isNull()) return "<none>";
  return QJsonDocument(v.toObject()).toJson(QJsonDocument::Compact).toStdString();
}

// Builds the outer frame; data holds the serialized inner MSG, or the error text when err is not
// 0. Both strings keep embedded NULs, which some cases rely on.
zuzavu::UAResponse envelope(const std::string& qid, int err, uint32_t counter,
                            const std::string& data) {
  zuzavu::UAResponse ua;
  ua.set_qid(qid);
  ua.set_err(err);
  ua.set_counter(counter);
  ua.set_data(data);
  return ua;
}

// The count and the number of elements are set independently: blockReply(120, 3) must yield
// ObjCount 120 with three elements, which shows that the count is passed on and not computed. A
// negative objCount leaves the field unset.
std::string blockReply(int objCount, int elements) {
  zuzavu::MSG msg;
  msg.set_id(33);
  if (objCount >= 0) msg.set_objcount(objCount);
  for (int i = 0; i < elements; ++i)
    msg.add_repdatablockobjoutput()->add_obj("SH60000" + std::to_string(i));
  return msg.SerializeAsString();
}

// Two quote rows; withGroup adds an unknown group field, a form the worker leaves to the full
// parse rather than reading the list straight from the bytes.
std::string quoteReply(bool withGroup) {
  // The group's tags follow from the wire format: (999 << 3) | 3 = 7995 for the start and 7996 for
  // the end, which as varints are BB 3E and BC 3E.
  zuzavu::MSG msg;
  msg.set_id(27);
  msg.set_objcount(2);
  msg.add_repdatastkdata()->set_obj("SH600000");
  zuzavu::StkData* row = msg.add_repdatastkdata();
  row->set_obj("SZ000001");
  // Arrives as 12.34 in the envelope. The first row leaves this field unset, and its key is then
  // missing from the JSON instead of reading 0.
  row->set_zuixinjia(1234);
  // Field 999, start and end of a group.
  return msg.SerializeAsString() + (withGroup ? std::string("\xbb\x3e\xbc\x3e") : "");
}

// A MSG that parses, since Id is present, but carries no answer field. It separates "can't parse
// msg" from a payload that fails to parse.
std::string msgWithId(int id) {
  zuzavu::MSG msg;
  msg.set_id(id);
  return msg.SerializeAsString();
}

std::string tableReply() {
  zuzavu::MSG msg;
  msg.set_id(3);
  msg.set_objcount(1);
  // A table inside a table: the outer column has type 116 and holds tvalues, the inner one has
  // type 115 and holds svalues. The inner column's name and value become the row
  // {"Obj":"SZ000001"}.
  auto* wrapper = msg.mutable_tbl();
  wrapper->add_info()->set_type(116);
  auto* answer = wrapper->add_data();
  answer->set_index(0);
  auto* t = answer->add_tvalues();
  auto* info = t->add_info();
  info->set_name("Obj");
  info->set_type(115);
  auto* column = t->add_data();
  column->set_index(0);
  column->add_svalues("SZ000001");
  return msg.SerializeAsString();
}

// Uses SerializePartialAsString because the message lacks a required field on purpose, and
// SerializeAsString checks for that in debug builds. The reader must answer Err 2, so the required
// check has to reach nested tables.
std::string msgMissingIndexDeep() {
  zuzavu::MSG msg;
  msg.set_id(3);
  auto* inner = msg.mutable_tbl()->add_data();
  inner->set_index(0);
  auto* deeper = inner->add_tvalues()->add_data();
  deeper->set_index(0);
  deeper->add_tvalues()->add_data();  // no Index, three levels down
  return msg.SerializePartialAsString();
}

// One reply and what must come of it. The text in why also becomes the test's name, so two cases
// may not differ only in punctuation.
struct EnvelopeCase {
  const char* why;
  // When false, the test passes a null pointer in place of ua.
  bool parsed;
  zuzavu::UAResponse ua;
  const char* expected;  // "<none>": no envelope
  const char* warning;   // prefix of the one warning, or null for none
};

// gtest finds this through the argument's namespace, so it has to stay beside EnvelopeCase.
// Failures then show the reason and not the bytes of the struct.
void PrintTo(const EnvelopeCase& c, std::ostream* os) { *os << c.why; }

class ReplyEnvelopeTest : public ::testing::TestWithParam<EnvelopeCase> {
 protected:
  // Runs once before the cases. Only "dp-known" is recorded, so the other qids stand for requests
  // without a known text. The token is there to show that warnings print it as ***.
  static void SetUpTestSuite() {
    // Recorded as the transport records it.
    QidRegistry::record(
        QStringLiteral("dp-known"),
        WebSocketRequest::requestText(QStringLiteral("/stkdata"),
                                      {{"qid", "dp-known"}, {"yoxtoken", "fake-token"}}, 1));
  }
};

TEST_P(ReplyEnvelopeTest, FormAndWarning) {
  const EnvelopeCase& c = GetParam();
  LogCapture log;
  const QJsonValue v = DataProcess::replyEnvelope(c.parsed ? &c.ua : nullptr, c.parsed);
  EXPECT_EQ(compact(v), c.expected) << c.why;
  // Debug lines are left out, so the outcome does not depend on whether the log level adds timing
  // lines.
  const QStringList warnings = log.lines.filter(QRegularExpression(QStringLiteral("^W ")));
  if (c.warning) {
    ASSERT_EQ(warnings.size(), 1) << c.why << ": " << log.lines.join('|').toStdString();
    // Drops the "W " mark and cuts the line to the length of the expected prefix, so a mismatch
    // prints the actual beginning of the line.
    EXPECT_EQ(warnings.at(0).mid(2).left(static_cast<int>(strlen(c.warning))).toStdString(),
              c.warning)
        << c.why;
    EXPECT_FALSE(warnings.at(0).contains(QStringLiteral("fake-token")))
        << "the user token never reaches the log";
  } else {
    EXPECT_TRUE(warnings.isEmpty()) << c.why << ": " << warnings.join('|').toStdString();
  }
}

// Err 1 stands for a frame that did not parse and Err 2 for a payload that did not; a gateway's
// own code is passed on with its text in Data. Literals with a NUL need an explicit length, as in
// "token expired\0junk" with 13 + 1 + 4 = 18 bytes, of which the first 13 are expected back.
INSTANTIATE_TEST_SUITE_P(
    Forms, ReplyEnvelopeTest,
    ::testing::Values(
        EnvelopeCase{"frame that did not parse",
                     false,
                     {},
                     R"({"Err":1})",
                     "DataProcess ParseFromArray failed."},
        EnvelopeCase{"gateway error for a recorded request", true,
                     envelope("dp-known", -5, 1, std::string("token expired\0junk", 18)),
                     R"({"Data":"token expired","Err":-5,"Qid":"dp-known"})",
                     "DataProcess parse UA failed. \"dp-known\" \"token expired\"  url: "
                     "\"/stkdata?output=pb&qid=dp-known&yoxtoken=***\""},
        EnvelopeCase{"gateway error for an unknown qid is passed on, not logged", true,
                     envelope("dp-unknown", 404, 1, "no such service"),
                     R"({"Data":"no such service","Err":404,"Qid":"dp-unknown"})", nullptr},
        EnvelopeCase{"gateway error without Data", true, envelope("dp-unknown", 7, 1, ""),
                     R"({"Data":"","Err":7,"Qid":"dp-unknown"})", nullptr},
        EnvelopeCase{"empty payload lacks Id", true, envelope("dp-known", 0, 1, ""),
                     R"({"Err":2,"Qid":"dp-known"})",
                     "DataProcess ParseFromString failed \"dp-known\" \"\"  url: "
                     "\"/stkdata?output=pb&qid=dp-known&yoxtoken=***\""},
        EnvelopeCase{"garbage payload, warned even without a request text", true,
                     envelope("dp-unknown", 0, 1, "\xff\xff\xff"),
                     R"({"Err":2,"Qid":"dp-unknown"})",
                     "DataProcess ParseFromString failed \"dp-unknown\""},
        EnvelopeCase{"a column without Index deep inside Tbl", true,
                     envelope("dp-x", 0, 1, msgMissingIndexDeep()), R"({"Err":2,"Qid":"dp-x"})",
                     "DataProcess ParseFromString failed"},
        EnvelopeCase{
            "three answer elements", true, envelope("dp-1", 0, 1, blockReply(120, 3)),
            R"({"Counter":1,"Data":[{"obj":["SH600000"]},{"obj":["SH600001"]},{"obj":["SH600002"]}],"Err":0,"ObjCount":120,"Qid":"dp-1"})",
            nullptr},
        EnvelopeCase{
            "a quote list, read from the bytes", true, envelope("dp-6", 0, 3, quoteReply(false)),
            R"({"Counter":3,"Data":[{"Obj":"SH600000"},{"Obj":"SZ000001","ZuiXinJia":12.34}],"Err":0,"ObjCount":2,"Qid":"dp-6"})",
            nullptr},
        EnvelopeCase{
            "the same list in a form left to the parse", true,
            envelope("dp-6", 0, 3, quoteReply(true)),
            R"({"Counter":3,"Data":[{"Obj":"SH600000"},{"Obj":"SZ000001","ZuiXinJia":12.34}],"Err":0,"ObjCount":2,"Qid":"dp-6"})",
            nullptr},
        EnvelopeCase{"no ObjCount reads 0; counter above 2^31 passes as signed", true,
                     envelope("dp-2", 0, 4294967295u, blockReply(-1, 0)),
                     R"({"Counter":-1,"Data":[],"Err":0,"ObjCount":0,"Qid":"dp-2"})", nullptr},
        EnvelopeCase{
            "Qid cut at NUL", true, envelope(std::string("dp-3\0x", 6), 0, 2, blockReply(1, 1)),
            R"({"Counter":2,"Data":[{"obj":["SH600000"]}],"Err":0,"ObjCount":1,"Qid":"dp-3"})",
            nullptr},
        EnvelopeCase{
            "Id 3 takes the table path", true, envelope("dp-4", 0, 1, tableReply()),
            R"({"Counter":1,"Data":[{"Obj":"SZ000001"}],"Err":0,"ObjCount":1,"Qid":"dp-4"})",
            nullptr},
        EnvelopeCase{"Id naming no field", true, envelope("dp-known", 0, 1, msgWithId(999)),
                     "<none>",
                     "DataProcess can't parse msg: \"qid=dp-known\"  url: "
                     "\"/stkdata?output=pb&qid=dp-known&yoxtoken=***\""},
        EnvelopeCase{"Id 1 is not an answer field", true, envelope("dp-5", 0, 1, msgWithId(1)),
                     "<none>", "DataProcess can't parse msg:"},
        EnvelopeCase{"Id 2 is not an answer field", true, envelope("dp-5", 0, 1, msgWithId(2)),
                     "<none>", "DataProcess can't parse msg:"},
        EnvelopeCase{"Id 5 is not an answer field", true, envelope("dp-5", 0, 1, msgWithId(5)),
                     "<none>", "DataProcess can't parse msg:"}),
    [](const ::testing::TestParamInfo<EnvelopeCase>& info) {
      std::string name;
      // gtest allows only letters, digits and underscores in a name, so "empty payload lacks Id"
      // becomes "empty_payload_lacks_Id". The cast is needed because isalnum is undefined for
      // negative char values.
      for (const char* c = info.param.why; *c; ++c)
        name += std::isalnum(static_cast<unsigned char>(*c)) ? *c : '_';
      return name;
    });

TEST(ReplyEnvelopeTimingTest, ParsedRepliesLogTheirCostWhenTheLevelWritesDebugLines) {
  // Puts the global log level back even when an ASSERT leaves the test early, so later tests see
  // the level they expect.
  struct Level {
    int saved = gLogOutputLevel.load();
    ~Level() { gLogOutputLevel.store(saved); }
  } restore;
  LogCapture log;
  const zuzavu::UAResponse ok = envelope("dp-t", 0, 3, blockReply(1, 1));
  const zuzavu::UAResponse none = envelope("dp-t", 0, 3, msgWithId(999));
  // A lone field tag with no value after it, which makes the MSG fail to parse.
  const zuzavu::UAResponse bad = envelope("dp-t", 0, 3, "\x08");
  gLogOutputLevel.store(3);
  DataProcess::replyEnvelope(&ok, true);
  EXPECT_TRUE(log.lines.filter(QStringLiteral("DataProcess work for")).isEmpty())
      << "below the debug level no timing line";
  gLogOutputLevel.store(4);
  DataProcess::replyEnvelope(&ok, true);
  DataProcess::replyEnvelope(&none, true);
  DataProcess::replyEnvelope(&bad, true);
  const QStringList timing = log.lines.filter(QStringLiteral("DataProcess work for"));
  // Three calls give two lines: the reply without an answer field is timed as well, because its
  // MSG did parse.
  ASSERT_EQ(timing.size(), 2) << "a reply whose MSG does not parse writes no timing line";
  for (const QString& line : timing) {
    EXPECT_TRUE(line.startsWith(QStringLiteral("D "))) << line.toStdString();
    EXPECT_TRUE(line.contains(QRegularExpression(
        QStringLiteral("DataProcess work for \"qid=dp-t\" counter: 3 ,Spend time: \\d+ ms\\.$"))))
        << line.toStdString();
  }
}

// A broken reply of many megabytes writes a line of a few KB that still names its full size.
TEST(ReplyEnvelopeDumpTest, LinesThatDumpReplyBytesAreCut) {
  // A gateway error is written only for a request the registry knows.
  QidRegistry::record(QStringLiteral("dp-known"),
                      WebSocketRequest::requestText(QStringLiteral("/stkdata"),
                                                    {{"qid", "dp-known"}}, 1));
  LogCapture log;
  const std::string huge(3 * 1024 * 1024, 'x');
  // The leading 0xFF byte makes the payload unparsable and one byte longer than the error text
  // below: 3145729 against 3145728.
  const zuzavu::UAResponse garbage = envelope("dp-big", 0, 1, "\xff" + huge);
  const zuzavu::UAResponse error = envelope("dp-known", 9, 1, huge);
  const zuzavu::UAResponse small = envelope("dp-small", 0, 1, "\xffshort");
  DataProcess::replyEnvelope(&garbage, true);
  DataProcess::replyEnvelope(&error, true);
  DataProcess::replyEnvelope(&small, true);
  const QStringList warnings = log.lines.filter(QRegularExpression(QStringLiteral("^W ")));
  ASSERT_EQ(warnings.size(), 3) << log.lines.join('|').left(500).toStdString();
  for (int i = 0; i < 2; ++i) {
    EXPECT_LT(warnings[i].size(), 2 * DataProcess::kLogBytes) << i;
    // The size named must be that of the whole reply and not of the part kept, so the first line
    // counts the extra byte.
    EXPECT_TRUE(warnings[i].contains(QString::number(huge.size() + (i == 0 ? 1 : 0))))
        << warnings[i].right(200).toStdString();
  }
  // The closing quote directly after the text shows that no length note was added.
  EXPECT_TRUE(warnings[2].contains(QStringLiteral("short\"")))
      << "a short reply is written whole: " << warnings[2].toStdString();
}

// The client log's file of a test, on a fixed clock, for the Qt log lines written while it
// lives.
class FileLogCapture {
 public:
  // mFolder must be declared before mLog, since members are built in that order and the log needs
  // the folder's path.
  FileLogCapture() : mLog(mFolder.path()) {
    sLog = &mLog;
    mPrevious = qInstallMessageHandler(toFile);
  }
  ~FileLogCapture() {
    qInstallMessageHandler(mPrevious);
    sLog = nullptr;
  }
  // The lines written, each without its line end.
  QList<QByteArray> lines() const {
    // The name follows from the fixed clock in toFile; the two have to change together.
    QFile file(mFolder.filePath(QStringLiteral("log/2024-05-20.log")));
    if (!file.open(QIODevice::ReadOnly)) return {};
    QList<QByteArray> lines = file.readAll().split('\n');
    // Splitting leaves an empty item after the last newline. It goes first, and chop then removes
    // the one character of the line end that the split left on each line.
    lines.removeAll(QByteArray());
    for (QByteArray& line : lines) line.chop(1);
    return lines;
  }

 private:
  // Static because Qt takes a plain function pointer; sLog leads it to the living capture.
  static void toFile(QtMsgType type, const QMessageLogContext& context, const QString& text) {
    if (sLog) sLog->write(type, context, text, QDateTime(QDate(2024, 5, 20), QTime(10, 0)));
  }
  static LogFile* sLog;
  QTemporaryDir mFolder;
  LogFile mLog;
  QtMessageHandler mPrevious = nullptr;
};
LogFile* FileLogCapture::sLog = nullptr;

// A gateway's error text or a broken reply that the debug stream escapes into more characters
// than it has: the worker's line in the client log still names the request, at its end, and
// the length of the peer's text.
TEST(ReplyEnvelopeDumpTest, TheLineOfAPeersTextKeepsTheRequestItNames) {
  const QString qid = QStringLiteral("dp-named");
  QidRegistry::record(qid,
                      WebSocketRequest::requestText(QStringLiteral("/stkdata"),
                                                    {{"qid", qid}, {"field", "ZuiXinJia"}}, 1));
  // Taken from the registry and not written out, so the test holds however requestText orders or
  // masks the parameters. The file and line are empty because the message context carries none.
  const QByteArray end = "  url: \"" + QidRegistry::lookup(qid).toUtf8() + "\" File:() Line:(0)";
  const struct {
    // Selects the path: 7 logs an error text measured in characters, 0 a broken reply measured in
    // bytes.
    int err;
    std::string data;
    // Heads are in escaped form: a quote takes two characters and a control character six, so 3000
    // of the latter would grow to 18000. The 0xFF byte shows as the replacement character EF BF
    // BD.
    const char* head;  // how the line's peer text starts
    const char* says;  // and ends
    const char* why;
  } cases[] = {
      {7, std::string(3000, '"'), " \"\\\"\\\"\\\"", "... (3000 characters)\"",
       "an error text of quotes"},
      {7, std::string(3000, '\x01'), " \"\\u0001\\u0001", "... (3000 characters)\"",
       "an error text of control characters"},
      {7, std::string(3000, '\\') + "\n", " \"\\\\\\\\", "... (3001 characters)\"",
       "an error text of backslashes"},
      {7, std::string(1 << 20, 'x'), " \"xxxx", "... (1048576 characters)\"",
       "a plain long error text"},
      {0, "\xff" + std::string(3000, '"'), " \"\xEF\xBF\xBD\\\"\\\"", "... (3001 bytes)\"",
       "a broken reply of quotes"},
      {0, "\xff" + std::string(3000, '\x02'), " \"\xEF\xBF\xBD\\u0002", "... (3001 bytes)\"",
       "a broken reply of control characters"},
      {0, "\xff" + std::string(1 << 20, 'y'), " \"\xEF\xBF\xBDyyy", "... (1048577 bytes)\"",
       "a broken reply of plain bytes"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    // A new capture per case means a new folder, so the file holds just this case's line.
    FileLogCapture log;
    const zuzavu::UAResponse ua = envelope(qid.toStdString(), c.err, 1, c.data);
    DataProcess::replyEnvelope(&ua, true);
    const QList<QByteArray> lines = log.lines();
    ASSERT_EQ(lines.size(), 1);
    const QByteArray& line = lines.first();
    const QByteArray start = c.err ? "DataProcess parse UA failed. \"dp-named\""
                                   : "DataProcess ParseFromString failed \"dp-named\"";
    // Searched for and not expected at position 0, because the log writes its own prefix before
    // the message.
    const int at = line.indexOf(start);
    ASSERT_GE(at, 0) << line.left(200).constData();
    EXPECT_TRUE(line.mid(at + start.size()).startsWith(c.head)) << line.left(200).constData();
    EXPECT_TRUE(line.endsWith(c.says + end)) << line.right(200).constData();
    // size() counts UTF-8 bytes, which are never fewer than the characters, so this bound is at
    // least as strict as one on characters.
    EXPECT_LT(line.size(), kLogMessageChars) << "the log kept the line whole";
  }
}

// A gateway that answers with a qid of thousands of characters, which no request of ours has:
// the worker's line keeps what it says after the qid, the reply's size among it.
TEST(ReplyEnvelopeDumpTest, ALongUnregisteredQidLeavesTheRestOfTheLine) {
  struct Level {
    int saved = gLogOutputLevel.load();
    ~Level() { gLogOutputLevel.store(saved); }
  } restore;
  // The url is empty because these qids were never recorded.
  const QString end = QStringLiteral("  url: \"\" File:() Line:(0)");
  const struct {
    std::string qid;
    std::string data;
    // Level 4 is used only for the reply that parsed, whose timing line is its sole output. The
    // reply naming no field must run at 3, as at 4 it would add a timing line to its warning and
    // break the count of one.
    int level;         // of the log
    const char* head;  // what the line says before the qid
    const char* tail;  // a pattern of how it ends
    const char* why;
  } cases[] = {
      {std::string(3000, 'q'), "\xff" + std::string(1 << 20, 'y'), 3,
       "Warning: DataProcess ParseFromString failed \"q", "\\.\\.\\. \\(1048577 bytes\\)\"",
       "a broken reply"},
      {std::string(3000, '"'), "\xff" + std::string(3000, 'y'), 3,
       "Warning: DataProcess ParseFromString failed \"\\\"", "\\.\\.\\. \\(3001 bytes\\)\"",
       "a broken reply under a qid of quotes"},
      {std::string(3000, '"'), msgWithId(999), 3,
       "Warning: DataProcess can't parse msg: \"qid=", "\"", "a reply naming no field"},
      {std::string(3000, '\\'), blockReply(1, 1), 4, " DataProcess work for \"qid=",
       "\" counter: 3 ,Spend time: \\d+ ms\\.", "a reply that parsed"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    gLogOutputLevel.store(c.level);
    FileLogCapture log;
    const zuzavu::UAResponse ua = envelope(c.qid, 0, 3, c.data);
    DataProcess::replyEnvelope(&ua, true);
    const QList<QByteArray> lines = log.lines();
    ASSERT_EQ(lines.size(), 1);
    const QString line = QString::fromUtf8(lines.first());
    EXPECT_TRUE(line.contains(QLatin1String(c.head))) << line.left(200).toStdString();
    // The tail is already a pattern, while the ending is plain text whose parentheses need
    // escaping. A timing line has no url part, so at level 4 just the file and line follow.
    const QString tail =
        QLatin1String(c.tail) +
        QRegularExpression::escape(c.level == 3 ? end : QStringLiteral(" File:() Line:(0)"));
    EXPECT_TRUE(line.contains(QRegularExpression(tail + QLatin1Char('$'))))
        << line.right(200).toStdString();
    EXPECT_LT(line.size(), kLogMessageChars) << "the log kept the line whole";
  }
}

}  // namespace
