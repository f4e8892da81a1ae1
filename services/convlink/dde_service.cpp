/*
 * Runs a DDEML server that answers Program Manager conversations. StartService builds one
 * ServiceState in g_state and registers the PROGMAN and Folders service names; from then on
 * Callback routes each DDE transaction. Executes on the PROGMAN, Groups or AppProperties topics
 * are cut into commands and run in order through the state's ProgramGroups. CF_TEXT requests for
 * the Groups item on PROGMAN get the list of group folders. StopService frees the string handles,
 * the DDE instance and COM and deletes the state, and StartService calls it first so that whatever
 * an earlier failed start left behind is cleared.
 */
#include "dde_service.h"

#include <windows.h>
#include <ddeml.h>

#include <string>
#include <vector>

#include "program_groups.h"
#include "progman_command.h"
#include "win/failure_log.h"

namespace convlink {
namespace {

constexpr const char* kCaption = "Vadirodiv";

// Everything StartService creates, so StopService can free exactly the parts that were made: the
// HSZ fields stay null until created, and instance stays zero until DdeInitializeA succeeds.
// running is set only after every step succeeded, and commands keeps its current group from one
// execute to the next.
struct ServiceState {
  DWORD instance = 0;
  HSZ progman = nullptr;
  HSZ groups = nullptr;
  HSZ folders = nullptr;
  HSZ app_properties = nullptr;
  bool com_started = false;
  bool running = false;
  ProgramGroups commands;
};
// DDEML callbacks carry no context; the module serves one instance per process.
ServiceState* g_state = nullptr;

void Warn(const char* text) { MessageBoxA(nullptr, text, kCaption, MB_OK | MB_ICONWARNING | MB_TASKMODAL); }

// Null handles never match, so a missing topic or item, or a handle that was never created, cannot
// select a handler.
bool Same(HSZ a, HSZ b) { return a && b && DdeCmpStringHandles(a, b) == 0; }

// Setup programs send several commands in one execute ("[CreateGroup(G)][AddItem(a,A)]"): each
// runs in order, the first that is not recognised or fails stops the rest, and the client hears
// "done" only when every one was.
HDDEDATA Execute(ServiceState& s, HDDEDATA data) {
  // A call with a null buffer gives the data's size; the second call copies that many bytes.
  std::string bytes(DdeGetData(data, nullptr, 0, 0), '\0');
  if (!bytes.empty()) DdeGetData(data, reinterpret_cast<LPBYTE>(bytes.data()), DWORD(bytes.size()), 0);
  const std::vector<std::string> commands = SplitCommands(TextFromData(bytes.data(), bytes.size()));
  // An empty or blank text is refused rather than acknowledged.
  if (commands.empty()) return DDE_FNOTPROCESSED;
  for (const std::string& text : commands) {
    ParsedCommand command = ParseCommand(text);
    // Commands that ran before a failing one keep their effect; only the answer reports the
    // failure.
    if (command.command == Command::None || !s.commands.Run(command)) return DDE_FNOTPROCESSED;
  }
  return HDDEDATA(DDE_FACK);
}

HDDEDATA WildConnect(ServiceState& s, HSZ topic, HSZ service) {
  // A null topic or service acts as a wildcard, and any named one other than PROGMAN gets no
  // answer. The reply is a pair array closed by a null pair, offering the single service and topic
  // pair PROGMAN/PROGMAN.
  if ((topic && !Same(topic, s.progman)) || (service && !Same(service, s.progman))) return nullptr;
  HSZPAIR pairs[2] = {{s.progman, s.progman}, {nullptr, nullptr}};
  return DdeCreateDataHandle(s.instance, reinterpret_cast<LPBYTE>(pairs), sizeof pairs, 0, nullptr, 0, 0);
}

HDDEDATA GroupList(ServiceState& s) {
  auto list = ProgramGroups::GroupList();
  // Without a list there is no data, which the client sees as a failed request.
  if (!list) return nullptr;
  // The closing zero byte travels with the text and counts in its size.
  return DdeCreateDataHandle(s.instance, reinterpret_cast<LPBYTE>(list->data()), DWORD(list->size() + 1), 0,
                             s.groups, CF_TEXT, 0);
}

// Connections are accepted for any topic, while executes are filtered by topic. Every other
// transaction must be CF_TEXT: advise start and stop are accepted, and request or advise data is
// given only for the Groups item on the PROGMAN topic.
HDDEDATA CALLBACK Callback(UINT type, UINT format, HCONV, HSZ hsz1, HSZ hsz2, HDDEDATA data, ULONG_PTR,
                           ULONG_PTR) {
  try {
    if (!g_state) return nullptr;
    ServiceState& s = *g_state;
    switch (type) {
      case XTYP_CONNECT: return HDDEDATA(TRUE);
      case XTYP_WILDCONNECT: return WildConnect(s, hsz1, hsz2);
      case XTYP_EXECUTE:
        if (Same(hsz1, s.progman) || Same(hsz1, s.groups) || Same(hsz1, s.app_properties)) return Execute(s, data);
        break;
    }
    if (format != CF_TEXT) return nullptr;
    switch (type) {
      case XTYP_ADVSTART:
      case XTYP_ADVSTOP: return HDDEDATA(TRUE);
      case XTYP_REQUEST:
      case XTYP_ADVREQ:
        if (Same(hsz1, s.progman) && Same(hsz2, s.groups)) return GroupList(s);
        break;
    }
    return nullptr;
  } catch (...) {
    quarnel::win::LogCurrentFailure("convlink DDE callback");
    return nullptr;
  }
}

}  // namespace

bool StartService() {
  // A second start while running changes nothing.
  if (g_state && g_state->running) return true;
  StopService();  // what a failed start left behind
  g_state = new ServiceState;
  ServiceState& s = *g_state;
  // COM serves AddItem's shell-link objects and the find commands; CoUninitialize later runs only
  // when this call succeeded.
  s.com_started = SUCCEEDED(CoInitialize(nullptr));
  // A window of class Progman means a Program Manager is already running; the state stays
  // allocated until the next StopService frees it.
  if (FindWindowA("Progman", nullptr)) {
    Warn("convlink has detected a PROGMAN(explorer?) instance an will not start!");
    return false;
  }
  // DDEML skips registration, unregistration, connect-confirm and disconnect notifications, fails
  // pokes and refuses conversations with this instance itself.
  const DWORD flags = APPCLASS_STANDARD | CBF_SKIP_REGISTRATIONS | CBF_SKIP_UNREGISTRATIONS |
                      CBF_SKIP_CONNECT_CONFIRMS | CBF_SKIP_DISCONNECTS | CBF_FAIL_POKES |
                      CBF_FAIL_SELFCONNECTIONS;
  if (DdeInitializeA(&s.instance, Callback, flags, 0) != DMLERR_NO_ERROR) {
    // Zero marks that no instance exists, so StopService neither frees handles nor uninitializes
    // it.
    s.instance = 0;
    Warn("Unable to initialise DDE");
    return false;
  }
  s.progman = DdeCreateStringHandleA(s.instance, "PROGMAN", CP_WINANSI);
  s.groups = DdeCreateStringHandleA(s.instance, "Groups", CP_WINANSI);
  s.folders = DdeCreateStringHandleA(s.instance, "Folders", CP_WINANSI);
  s.app_properties = DdeCreateStringHandleA(s.instance, "AppProperties", CP_WINANSI);
  if (!s.progman || !s.groups || !s.folders || !s.app_properties) {
    Warn("Unable to create DDE string handles");
    return false;
  }
  // Groups and AppProperties are only topics and are not registered as service names.
  if (!DdeNameService(s.instance, s.progman, nullptr, DNS_REGISTER)) {
    Warn("Unable to initilise DDE PROGMAN service");
    return false;
  }
  if (!DdeNameService(s.instance, s.folders, nullptr, DNS_REGISTER)) {
    Warn("Unable to initilise DDE Folders service");
    return false;
  }
  s.running = true;
  return true;
}

void StopService() {
  if (!g_state) return;
  ServiceState& s = *g_state;
  // The string handles belong to the instance, so they are freed before it is uninitialized.
  if (s.instance) {
    for (HSZ h : {s.progman, s.groups, s.folders, s.app_properties})
      if (h) DdeFreeStringHandle(s.instance, h);
    DdeUninitialize(s.instance);
  }
  if (s.com_started) CoUninitialize();
  delete g_state;
  g_state = nullptr;
}

}  // namespace convlink
