#include "channel/pushslots.h"

#include <google/protobuf/descriptor.h>

#include <algorithm>
#include <cstdint>

#include "MSG.pb.h"
#include "yoxua.pb.h"

namespace {

bool varint(const char*& p, const char* end, std::uint64_t* v) {
  *v = 0;
  for (int shift = 0; shift < 64 && p < end; shift += 7) {
    const auto b = static_cast<std::uint8_t>(*p++);
    *v |= std::uint64_t(b & 0x7F) << shift;
    if (!(b & 0x80)) return true;
  }
  return false;
}

// Calls field(number, wireType, begin, end) for every top-level field of the message bytes;
// false when they cannot be walked or field returns false.
template <typename F>
bool walk(const char* p, const char* end, F field) {
  while (p < end) {
    std::uint64_t tag = 0, v = 0;
    if (!varint(p, end, &tag)) return false;
    const int type = int(tag & 7);
    const std::uint64_t number = tag >> 3;
    const char* begin = p;
    switch (type) {
      case 0:
        if (!varint(p, end, &v)) return false;
        break;
      case 1:
        if (end - p < 8) return false;
        p += 8;
        break;
      case 2:
        if (!varint(p, end, &v) || v > std::uint64_t(end - p)) return false;
        begin = p;
        p += v;
        break;
      case 5:
        if (end - p < 4) return false;
        p += 4;
        break;
      default:
        return false;
    }
    if (!field(number, type, begin, p, v)) return false;
  }
  return true;
}

// The field number of Obj in the element type of MSG's answer field number id; 0 for none.
int objNumber(std::uint64_t id) {
  // Read from the schema once: every push asks.
  static const QHash<std::uint64_t, int> numbers = [] {
    QHash<std::uint64_t, int> table;
    const auto* msg = zuzavu::MSG::descriptor();
    for (int i = 0; i < msg->field_count(); ++i) {
      const auto* field = msg->field(i);
      if (!field->is_repeated() || !field->message_type()) continue;
      const auto* obj = field->message_type()->FindFieldByName("Obj");
      if (obj && obj->type() == google::protobuf::FieldDescriptor::TYPE_STRING)
        table.insert(std::uint64_t(field->number()), obj->number());
    }
    return table;
  }();
  return numbers.value(id, 0);
}

}  // namespace

bool PushSlots::objsOf(const std::string& msg, std::vector<std::string>* objs) {
  objs->clear();
  const char* begin = msg.data();
  const char* end = begin + msg.size();
  std::uint64_t id = 0;
  if (!walk(begin, end, [&id](std::uint64_t n, int type, const char*, const char*, std::uint64_t v) {
        if (n == 1 && type == 0) id = v;
        return true;
      }))
    return false;
  const int objField = objNumber(id);
  if (objField == 0) return false;
  return walk(begin, end, [&](std::uint64_t n, int type, const char* b, const char* e, std::uint64_t) {
    if (n != id) return true;
    if (type != 2) return false;
    const char* obj = nullptr;
    const char* objEnd = nullptr;
    if (!walk(b, e, [&](std::uint64_t m, int t, const char* ob, const char* oe, std::uint64_t) {
          if (m == std::uint64_t(objField) && t == 2) {  // the last one wins, as in a parse
            obj = ob;
            objEnd = oe;
          }
          return true;
        }) ||
        !obj)
      return false;
    objs->emplace_back(obj, size_t(objEnd - obj));
    return true;
  });
}

namespace {

// True iff every row of older names an Obj that newer has a row of.
bool covers(const std::string& newer, const std::string& older) {
  if (newer == older) return true;  // a flood of the same snapshot
  std::vector<std::string> after, before;
  if (!PushSlots::objsOf(older, &before) || !PushSlots::objsOf(newer, &after)) return false;
  std::sort(after.begin(), after.end());
  for (const std::string& obj : before)
    if (!std::binary_search(after.begin(), after.end(), obj)) return false;
  return true;
}

}  // namespace

bool PushSlots::offer(zuzavu::UAResponse* ua, bool push, ReplyMailbox::Kind kind) {
  const QString qid = QString::fromStdString(ua->qid());
  std::lock_guard<std::mutex> locker(mLock);
  const auto open = mOpen.find(qid);
  if (!push || kind == ReplyMailbox::Keep) {
    if (open != mOpen.end()) mOpen.erase(open);
    return false;
  }
  if (open != mOpen.end() && open->kind == kind &&
      (kind == ReplyMailbox::Replace || covers(ua->data(), open->ua->data()))) {
    open->ua->Swap(ua);
    return true;
  }
  mOpen.insert(qid, Slot{ua, kind});
  return false;
}

void PushSlots::take(const zuzavu::UAResponse* ua) {
  if (!ua) return;
  // Read under the lock: until it is taken the GUI thread may swap a newer push into it.
  std::lock_guard<std::mutex> locker(mLock);
  const auto open = mOpen.find(QString::fromStdString(ua->qid()));
  if (open != mOpen.end() && open->ua == ua) mOpen.erase(open);
}

void PushSlots::clear() {
  std::lock_guard<std::mutex> locker(mLock);
  mOpen.clear();
}
