// velkaron-refuse-calls CALL[,CALL]... PROGRAM [ARG]...
// Runs PROGRAM with some system calls refused as a file system or a mount
// refuses them, through a seccomp filter that PROGRAM inherits:
//   rename-noreplace  renameat2 with RENAME_NOREPLACE fails with EINVAL
//   link              link and linkat fail with EPERM
//   unlink            unlink and unlinkat fail with EPERM
// (FUSE's exFAT and NTFS, sshfs and SMB shares refuse the first two.)

#include <errno.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <stdio.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cstddef>
#include <sstream>
#include <string>
#include <vector>

#ifndef RENAME_NOREPLACE
#define RENAME_NOREPLACE (1 << 0)
#endif

namespace {

void Refuse(std::vector<sock_filter>& filter, unsigned call, unsigned error) {
  filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 1));
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | error));
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    fprintf(stderr, "usage: velkaron-refuse-calls CALL[,CALL]... PROGRAM [ARG]...\n");
    return 2;
  }
  std::vector<sock_filter> filter = {
      BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
  };
  bool no_replace = false;
  std::istringstream calls(argv[1]);
  for (std::string call; std::getline(calls, call, ',');) {
    if (call == "rename-noreplace") {
      no_replace = true;
    } else if (call == "link") {
#ifdef __NR_link  // newer architectures have only linkat
      Refuse(filter, __NR_link, EPERM);
#endif
      Refuse(filter, __NR_linkat, EPERM);
    } else if (call == "unlink") {
#ifdef __NR_unlink
      Refuse(filter, __NR_unlink, EPERM);
#endif
      Refuse(filter, __NR_unlinkat, EPERM);
    } else {
      fprintf(stderr, "velkaron-refuse-calls: unknown call '%s'\n", call.c_str());
      return 2;
    }
  }
  if (no_replace) {
    // Last, since it loads the flags over the call's number.
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, __NR_renameat2, 0, 3));
    filter.push_back(BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[4])));
    filter.push_back(BPF_JUMP(BPF_JMP | BPF_JSET | BPF_K, RENAME_NOREPLACE, 0, 1));
    filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | EINVAL));
  }
  filter.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
  const sock_fprog program = {static_cast<unsigned short>(filter.size()), filter.data()};
  if (prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
      prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
    perror("velkaron-refuse-calls: seccomp");
    return 77;
  }
  execvp(argv[2], argv + 2);
  perror("velkaron-refuse-calls: exec");
  return 127;
}
