/*
 * Converts log text to UTF-8 and writes it to standard output. Both text methods open the console
 * on first use, cut the text into pieces, convert each piece and hand it to WritePiece. A failed
 * piece drops the rest of the record and leaves a debug message.
 */
#include "log/console_appender.h"

#include <unistd.h>

#include <cstring>
#include <cwchar>
#include <string>

#include "compat/code_page.h"
#include "compat/debug_output.h"

namespace zud_base {
namespace {

constexpr size_t kPieceCharacters = 1024;

}  // namespace

Appender* ConsoleAppender::CreateAppender(const char* name, int level, bool above) {
  ConsoleAppender* appender = new (std::nothrow) ConsoleAppender;
  if (!appender) {
    OutputDebugText("***Error:failed to new a ConsoleAppender!***\n");
    return nullptr;
  }
  if (!appender->Init()) {
    OutputDebugText("***Error:failed to initialize a ConsoleAppender!***\n");
    delete appender;
    return nullptr;
  }
  appender->SetName(name);
  appender->SetLevel(level);
  appender->SetAboveLevel(above);
  return appender;
}

bool ConsoleAppender::Init() { return true; }

// The console stays open for the process; the appender only forgets it.
void ConsoleAppender::Close() { console_ = -1; }

bool ConsoleAppender::ApplyConsole() {
  if (console_ >= 0) return true;
  console_ = STDOUT_FILENO;
  // The title and colour sequences go to a terminal only; redirected output gets just the warning
  // text.
  bool terminal = isatty(console_) == 1;
  if (terminal) WritePiece("\033]0;Debug 窗口\007\033[31m", std::strlen("\033]0;Debug 窗口\007\033[31m"));
  static const char kWarning[] = "***请勿关闭控制台，否则将会退出进程！***\n";
  WritePiece(kWarning, sizeof(kWarning) - 1);
  if (terminal) WritePiece("\033[0m", 4);
  return true;
}

bool ConsoleAppender::WritePiece(const char* data, size_t len) {
  while (len > 0) {
    // write may take fewer bytes than asked, so the loop goes on from where it stopped. Zero or an
    // error ends it.
    ssize_t n = write(console_, data, len);
    if (n <= 0) return false;
    data += n;
    len -= static_cast<size_t>(n);
  }
  return true;
}

void ConsoleAppender::AppendA(const char* text) {
  if (!text || !ApplyConsole()) return;
  size_t left = std::strlen(text);
  while (left > 0) {
    // Pieces end on whole characters, so each converts on its own.
    size_t piece = 0;
    size_t characters = 0;
    while (piece < left && characters < kPieceCharacters) {
      // A lead byte takes the next byte along, so no two-byte character is split. A lead byte at
      // the very end counts as one byte, which keeps piece within left. With 1500 two-byte
      // characters the first piece is 1024 characters or 2048 bytes, the second 952 bytes.
      piece += IsDbcsLeadByte(static_cast<unsigned char>(text[piece])) && piece + 1 < left ? 2 : 1;
      ++characters;
    }
    std::wstring wide = Cp936ToWide(text, piece);
    std::string utf8 = WideToUtf8(wide.data(), wide.size());
    if (!WritePiece(utf8.data(), utf8.size())) {
      OutputDebugText("Failed to output msg!\n");
      return;
    }
    text += piece;
    left -= piece;
  }
}

void ConsoleAppender::AppendW(const wchar_t* text) {
  if (!text || !ApplyConsole()) return;
  size_t left = std::wcslen(text);
  while (left > 0) {
    // One wide unit is a whole code point here, so the text can be cut at any index.
    size_t piece = left < kPieceCharacters ? left : kPieceCharacters;
    std::string utf8 = WideToUtf8(text, piece);
    if (!WritePiece(utf8.data(), utf8.size())) {
      OutputDebugText("Failed to output msg!\n");
      return;
    }
    text += piece;
    left -= piece;
  }
}

void ConsoleAppender::AppendBin(const unsigned char*, unsigned long) {
  OutputDebugText("Cannot output bytes data!\n");
}

}  // namespace zud_base
