// The commands the socket kernel hands its executor: each carries one thing the loop thread
// saw (or one message) to the kernel's delivery on the executor thread.
#ifndef ZUD_BASE_NET_DM_COMMANDS_H_
#define ZUD_BASE_NET_DM_COMMANDS_H_

#include <cstdint>
#include <utility>
#include <vector>

#include "net/cmd_base.h"

namespace zud_base {

class DMKernel;

// Calls the kernel's message procedure.
class MsgCmd : public CmdBase {
 public:
  MsgCmd(DMKernel* kernel, unsigned int message, unsigned int wparam, long lparam)
      : kernel_(kernel), message_(message), wparam_(wparam), lparam_(lparam) {}
  int Execute() override;

 private:
  DMKernel* kernel_;
  unsigned int message_;
  unsigned int wparam_;
  long lparam_;
};

// A command with a kind and int arguments.
class CmdBaseEx : public CmdBase {
 public:
  CmdBaseEx(int kind, std::vector<int> args) : kind_(kind), args_(std::move(args)) {}

 protected:
  int kind_;
  std::vector<int> args_;
};

// Kind 0 accept {listener, new socket}, 1 connection event {socket, event flags}, 2 read error
// {socket}.
class NetCmd : public CmdBaseEx {
 public:
  enum { kAccept = 0, kEvent = 1, kReadError = 2 };
  NetCmd(DMKernel* kernel, int kind, std::vector<int> args, uint64_t serial)
      : CmdBaseEx(kind, std::move(args)), kernel_(kernel), serial_(serial) {}
  // An accepted socket that never reached a callback is closed, not leaked.
  ~NetCmd() override;
  int Execute() override;

 private:
  DMKernel* kernel_;
  uint64_t serial_;
  bool handed_over_ = false;
};

// Received packets of one connection, each whole with its head; the command owns the
// buffers. The reader hands over all packets of one read pass at once, so a burst costs one
// hand-off to the executor.
class ReadCmd : public CmdBase {
 public:
  struct Packet {
    char* data;
    uint32_t length;
  };
  ReadCmd(DMKernel* kernel, unsigned int socket, uint64_t serial, std::vector<Packet> packets)
      : kernel_(kernel), socket_(socket), serial_(serial), packets_(std::move(packets)) {}
  ~ReadCmd() override;
  int Execute() override;

 private:
  DMKernel* kernel_;
  unsigned int socket_;
  uint64_t serial_;
  std::vector<Packet> packets_;
};

class TimerCmd : public CmdBase {
 public:
  TimerCmd(DMKernel* kernel, int timer) : kernel_(kernel), timer_(timer) {}
  int Execute() override;

 private:
  DMKernel* kernel_;
  int timer_;
};

}  // namespace zud_base

#endif  // ZUD_BASE_NET_DM_COMMANDS_H_
