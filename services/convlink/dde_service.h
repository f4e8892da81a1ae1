#pragma once
// The DDE side of the module: one DDEML instance on the thread that calls Start, answering the
// services "PROGMAN" and "Folders" from that thread's message loop.
namespace convlink {

// Starts COM and the DDE services; shows a warning and answers false on failure.
bool StartService();
// Frees what StartService created, whatever part of it succeeded.
void StopService();

}  // namespace convlink
