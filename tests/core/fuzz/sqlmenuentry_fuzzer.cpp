// Drives the block tree model with a script of updates and reads taken from the input: each
// step is an operation byte, two position bytes and a JSON text up to the next NUL. The model
// must answer every read without touching a row that is not there.

#include <QtGlobal>
#include <cstddef>
#include <cstdint>

#include "bridge/sqlmenuentry.h"

namespace {

void quietMessages(QtMsgType, const QMessageLogContext&, const QString&) {}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every update logs; the fuzzer is after crashes, not log lines.
  qInstallMessageHandler(quietMessages);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  SqlMenuEntry model;
  std::size_t at = 0;
  while (at + 3 <= size) {
    const int op = data[at] % 9;
    const int a = int(static_cast<std::int8_t>(data[at + 1]));
    const int b = int(static_cast<std::int8_t>(data[at + 2]));
    at += 3;
    std::size_t end = at;
    while (end < size && data[end] != 0) ++end;
    const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data + at), int(end - at));
    at = end + 1;
    switch (op) {
      case 0:
        model.updateBlockDataSlots(a & 1, text);
        break;
      case 1:
        model.updateBlockChildDataSlots(b & 1, a, text);
        break;
      case 2:
        model.updateData(a & 1, text);
        break;
      case 3:
        model.updateChildData(b & 1, a, text);
        break;
      case 4:
        model.showRows(a, b, a / 4);
        break;
      case 5:
        model.get(a, b, SqlMenuEntry::Head + (a & 31));
        break;
      case 6:
        model.getRowDataUpdateFlag(a, b);
        model.getRowData(a, b);
        break;
      case 7:
        model.getExpandPositionChildCount(text);
        model.getParentChildsCount(a);
        break;
      default: {
        const QModelIndex block = model.index(a, 0);
        const QModelIndex member = model.index(b, b & 31, block);
        model.data(member, SqlMenuEntry::Obj);
        model.parent(member);
        model.rowCount(block);
        break;
      }
    }
  }
  return 0;
}
