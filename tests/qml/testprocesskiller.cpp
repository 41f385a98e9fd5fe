/*
 * Sends SIGKILL and counts each success.
 */
#include "testprocesskiller.h"

#include <signal.h>
#include <sys/types.h>

bool TestProcessKiller::kill(qint64 pid) {
  // For kill(2), a pid of 0 or less means several processes.
  if (pid <= 0 || ::kill(static_cast<pid_t>(pid), SIGKILL) != 0) return false;
  ++mKilled;
  emit killedChanged();
  return true;
}
