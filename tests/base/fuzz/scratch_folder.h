// A temporary folder for one fuzzing run, removed with everything in it when the run ends, so
// that a harness leaves nothing behind.
#ifndef ZUD_TESTS_BASE_FUZZ_SCRATCH_FOLDER_H_
#define ZUD_TESTS_BASE_FUZZ_SCRATCH_FOLDER_H_

#include <stdlib.h>

#include <string>

#include "foundation/dir_helper.h"

class ScratchFolder {
 public:
  // The run's folder, made on first use; the process's static objects remove it at exit.
  static const std::string& Path() {
    static const ScratchFolder folder;
    return folder.path_;
  }

 private:
  ScratchFolder() {
    char pattern[] = "/tmp/zud_fuzz_XXXXXX";
    if (!mkdtemp(pattern)) abort();
    path_ = pattern;
  }
  ~ScratchFolder() { zud_base::DirHelper::DeleteDir(path_.c_str()); }

  std::string path_;
};

#endif  // ZUD_TESTS_BASE_FUZZ_SCRATCH_FOLDER_H_
