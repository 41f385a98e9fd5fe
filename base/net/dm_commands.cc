/*
 * Each Execute runs on the executor thread and passes its stored values to the matching kernel
 * method, while the destructors release whatever no callback took over.
 */
#include "net/dm_commands.h"

#include <unistd.h>

#include "net/dm_kernel.h"

namespace zud_base {

int MsgCmd::Execute() { return kernel_->msg_proc()(message_, wparam_, lparam_); }

NetCmd::~NetCmd() {
  // A command dropped before it runs still has handed_over_ false, so its accepted descriptor is
  // closed here too.
  if (kind_ == kAccept && !handed_over_ && args_.size() == 2) ::close(args_[1]);
}

int NetCmd::Execute() {
  switch (kind_) {
    case kAccept:
      handed_over_ = kernel_->DeliverAccept(static_cast<unsigned int>(args_[0]), serial_,
                                            static_cast<unsigned int>(args_[1]));
      break;
    case kEvent:
      kernel_->DeliverEvent(static_cast<unsigned int>(args_[0]), serial_,
                            static_cast<short>(args_[1]));
      break;
    default:
      kernel_->DeliverReadError(static_cast<unsigned int>(args_[0]), serial_);
      break;
  }
  return 1;
}

ReadCmd::~ReadCmd() {
  // Payload pointers given to the read callback point into these buffers and end with the command.
  for (const Packet& packet : packets_) delete[] packet.data;
}

int ReadCmd::Execute() {
  kernel_->DeliverPackets(socket_, serial_, packets_);
  return 1;
}

int TimerCmd::Execute() {
  kernel_->DeliverTimer(timer_);
  return 1;
}

}  // namespace zud_base
