// The newest push of each subscription on its way from the socket to a decoding worker. When a
// gateway pushes faster than a worker converts, a push the worker has not taken yet takes in the
// newer one instead of queueing behind it, under the rule of the mailbox to the screens (the
// whole result, or every row it carried by Obj): the queue to the workers then holds at most one
// untaken push per subscription. Thread-safe: the GUI thread offers, the workers take.
#ifndef ZUD_PUSHSLOTS_H
#define ZUD_PUSHSLOTS_H

#include <QHash>
#include <QString>

#include <mutex>
#include <string>
#include <vector>

#include "channel/replymailbox.h"

namespace zuzavu {
class UAResponse;
}

class PushSlots {
 public:
  // For a parsed envelope ua: true when its content went into the untaken push of its qid (ua
  // then holds that push's older content, for the caller to free); false when the caller hands
  // ua to a worker, which first calls take. push: a successful push (Err 0, Counter above 1) of
  // a request whose pushes are of kind; anything else only closes the qid's slot, so nothing
  // passes over it.
  bool offer(zuzavu::UAResponse* ua, bool push, ReplyMailbox::Kind kind);
  // The worker starts on ua: nothing goes into it from now on.
  void take(const zuzavu::UAResponse* ua);
  void clear();

  // The Obj of every element of the answer an MSG's wire bytes carry, in order; false when an
  // element has none or the bytes cannot be walked.
  static bool objsOf(const std::string& msg, std::vector<std::string>* objs);

 private:
  struct Slot {
    zuzavu::UAResponse* ua = nullptr;
    ReplyMailbox::Kind kind = ReplyMailbox::Keep;
  };
  std::mutex mLock;
  QHash<QString, Slot> mOpen;  // guarded by mLock: qid -> its untaken push
};

#endif  // ZUD_PUSHSLOTS_H
