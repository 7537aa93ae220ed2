// The process groups of this process's live children (each child starts a
// group of its own), so that a process told to terminate can end what it
// started instead of leaving it running without a parent: a batch worker
// ended for its time-out leaves no grader behind.
#pragma once

namespace pingfen::platform {

// A child's group, from its start until it is reaped. A signal handler
// reads the table, so it is fixed in size: children beyond it are not
// remembered (a worker runs one grader at a time).
void RememberChildGroup(int group);
void ForgetChildGroup(int group);

// From now on SIGTERM and SIGHUP end every remembered group (SIGKILL)
// before this process ends by the same signal.
void EndChildGroupsOnTermination();

}  // namespace pingfen::platform
