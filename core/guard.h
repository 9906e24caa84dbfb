// core/guard.h - the single-application guard between instances of a
// windowed program of one user.
//
// Every instance listens on a Unix-domain stream socket
// "PIRLA_Application.<pid>" in the user's private runtime folder
// ("XDG_RUNTIME_DIR"/vpdm, else /tmp/vpdm-<uid>; mode 0700, owned by the
// user, refused otherwise). FIOB_IPC_Initiate connects to every live instance
// (the conversation list) under an exclusive lock on the folder, so two
// starting instances cannot both miss each other:
//   - no other instance: 1;
//   - one other: an advise-start notice is sent to it; 1;
//   - more than one: "E-3137-COMM-TOO_MNY_APPS" and the process exits with 1.
// Sockets of instances that died are removed on the way.
//
// A notice on the wire: type, format and size (three 32-bit words in host
// order), then the data. Sends never block: a peer that cannot take a notice
// at once misses it.
#pragma once

#include "core/result.h"

#include <cstddef>
#include <string>
#include <vector>

constexpr const char *IPC_SERVICE_NAME = "PIRLA_Application";

// Transaction types of notices.
enum IpcTransaction : unsigned { IPC_ADVSTART = 1, IPC_ADVSTOP = 2, IPC_POKE = 3, IPC_REQUEST = 4 };

Rc FIOB_IPC_Initiate();
// Sends one notice to every conversation; the format argument is ignored (the
// registered format is used). Counts the conversations reached.
void FIOB_IPC_Broadcast(const void *data, std::size_t size, unsigned format, unsigned transaction);
const char *FIOB_IPC_GetServiceHsz();
const std::vector<int> *FIOB_IPC_GetConvList(); // NULL when there is none
unsigned FIOB_IPC_GetFormat();
unsigned long FIOB_IPC_GetInstance();
// Conversations reached by the last broadcast.
int FIOB_IPC_GetReached();
// The listening socket of this instance (-1 before FIOB_IPC_Initiate), for
// the program's event loop.
int FIOB_IPC_GetListenFd();
// Closes the conversations and the listening socket and removes it.
void FIOB_IPC_Terminate();
// The folder holding the instances' sockets.
std::string ipc_socket_dir();
