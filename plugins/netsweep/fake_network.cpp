// A network neighbourhood from a text table, for tests only; it never ships.
#include "fake_network.h"

// Our own definitions of the three calls replace the system header's imported ones.
#define WNetOpenEnumA SystemWNetOpenEnumA
#define WNetEnumResourceA SystemWNetEnumResourceA
#define WNetCloseEnum SystemWNetCloseEnum
#include <winnetwk.h>
#undef WNetOpenEnumA
#undef WNetEnumResourceA
#undef WNetCloseEnum

#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <sstream>
#include <string>
#include <vector>

namespace {

// Holds one entry of the script. type is a display type from KindOf, and children index into
// State::nodes. A nonzero fail is answered in place of a listing, more is the number of
// ERROR_MORE_DATA replies each new enumeration starts with, and block is an event a listing waits
// on.
struct Node {
  int type = 0;
  std::string name;
  std::string tag;  // "#<index>", carried in the records' comment so a walk can come back to it
  std::vector<int> children;
  DWORD fail = 0;
  int more = 0;
  HANDLE block = nullptr;
};

struct State {
  std::mutex mutex;
  // Node 0 is never named in the table; FindNode reaches it only through "<root>".
  std::vector<Node> nodes{Node{}};  // node 0 is the root
  std::map<std::string, std::string> ips;
  // These counters answer the FakeNet query calls; live counts enumerations opened and not yet
  // closed.
  int blocked = 0, bad_counts = 0, open_calls = 0, live = 0;
  DWORD send_result = 0;
  HANDLE send_block = nullptr;
  int sends = 0;
  std::wstring last_target, last_text;
  std::uint32_t last_bytes = 0;
};

// All exported calls share this one function-local state, and each touches it under its mutex.
State& S() {
  static State s;
  return s;
}

// next is the position, in the node's children, of the first child not yet returned; more_left
// starts from the node's more when the enumeration opens.
struct Enumeration {
  int node;
  std::size_t next = 0;
  int more_left;
};

// Any letter outside N, D, S and H becomes the generic display type.
int KindOf(char c) {
  switch (c) {
    case 'N': return RESOURCEDISPLAYTYPE_NETWORK;
    case 'D': return RESOURCEDISPLAYTYPE_DOMAIN;
    case 'S': return RESOURCEDISPLAYTYPE_SERVER;
    case 'H': return RESOURCEDISPLAYTYPE_SHARE;
    default: return RESOURCEDISPLAYTYPE_GENERIC;
  }
}

// Names are searched in order, so with duplicate names the first entry wins; -1 means no node has
// that name.
int FindNode(State& s, const std::string& name) {
  if (name == "<root>") return 0;
  for (std::size_t i = 1; i < s.nodes.size(); ++i)
    if (s.nodes[i].name == name) return int(i);
  return -1;
}

constexpr const char* kProvider = "Fake Network";

}  // namespace

// Each script replaces the whole network. Resetting nodes drops every block that was set, while
// live is left as it is.
FAKE_NET_API void WINAPI FakeNetScript(const char* table) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  s.nodes.assign(1, Node{});
  s.ips.clear();
  s.blocked = s.bad_counts = s.open_calls = s.sends = 0;
  s.send_result = 0;
  s.send_block = nullptr;
  std::vector<int> stack{0};  // the open node at each depth
  std::istringstream in(table);
  std::string line;
  std::vector<std::string> directives;
  while (std::getline(in, line)) {
    // Tables written with CRLF line ends parse the same as LF ones.
    if (!line.empty() && line.back() == '\r') line.pop_back();
    if (line.empty()) continue;
    if (line[0] == '!') {
      directives.push_back(line);
      continue;
    }
    std::size_t depth = line.find_first_not_of(' ');
    // A line needs its kind letter and at least one character after it. In "  S \\ALPHA" the depth
    // is 2, the kind is 'S' and the name starts at position 4.
    if (depth == std::string::npos || depth + 1 >= line.size()) continue;
    Node n;
    n.type = KindOf(line[depth]);
    n.name = line.size() > depth + 2 ? line.substr(depth + 2) : std::string();
    const int index = int(s.nodes.size());
    // Node 3 gets the tag "#3", which WNetOpenEnumA reads back from lpComment.
    n.tag = std::to_string(index);
    n.tag.insert(n.tag.begin(), '#');
    // stack[k] holds the open node at depth k-1, so trimming to depth+1 entries leaves the parent
    // last. Example: at depth 1 with stack {0,1,2,3}, trimming leaves {0,1} and node 1 is the
    // parent. A depth that skips levels attaches to the deepest node still open.
    stack.resize(std::min(stack.size(), depth + 1));
    s.nodes[std::size_t(stack.back())].children.push_back(index);
    s.nodes.push_back(std::move(n));
    stack.push_back(index);
  }
  // Directives run after all entries are read, so they may name entries that come later in the
  // table.
  for (const std::string& d : directives) {
    std::istringstream words(d.substr(1));
    std::string verb, name, value;
    words >> verb >> name >> value;
    if (verb == "ip") {
      s.ips[name] = value;
      continue;
    }
    const int node = FindNode(s, name);
    // Directives that name an unknown node are ignored.
    if (node < 0) continue;
    if (verb == "fail") s.nodes[std::size_t(node)].fail = DWORD(std::stoul(value));
    if (verb == "more") s.nodes[std::size_t(node)].more = std::stoi(value);
  }
}

// The block goes on the first node with that name; an unknown name sets nothing.
FAKE_NET_API void WINAPI FakeNetBlock(const char* name, HANDLE event) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  const int node = FindNode(s, name);
  if (node >= 0) s.nodes[std::size_t(node)].block = event;
}

FAKE_NET_API void WINAPI FakeNetBlockSend(HANDLE event) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().send_block = event;
}

FAKE_NET_API int WINAPI FakeNetBlockedNow() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().blocked;
}

FAKE_NET_API int WINAPI FakeNetBadCounts() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().bad_counts;
}

FAKE_NET_API int WINAPI FakeNetOpenCalls() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().open_calls;
}

FAKE_NET_API int WINAPI FakeNetLiveEnums() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().live;
}

FAKE_NET_API void WINAPI FakeNetSetSendResult(std::uint32_t code) {
  std::lock_guard<std::mutex> lock(S().mutex);
  S().send_result = code;
}

FAKE_NET_API int WINAPI FakeNetSendCount() {
  std::lock_guard<std::mutex> lock(S().mutex);
  return S().sends;
}

FAKE_NET_API void WINAPI FakeNetLastSend(wchar_t* target, int target_size, std::uint32_t* bytes, wchar_t* text,
                                         int text_size) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  // lstrcpynW cuts each text to the given size, terminator included.
  lstrcpynW(target, s.last_target.c_str(), target_size);
  *bytes = s.last_bytes;
  lstrcpynW(text, s.last_text.c_str(), text_size);
}

// A null resource opens the root. Any other resource is found through the "#<index>" tag in its
// comment, and a share is refused as not a container. The open is counted even when it fails.
extern "C" __declspec(dllexport) DWORD WINAPI WNetOpenEnumA(DWORD, DWORD, DWORD, LPNETRESOURCEA resource,
                                                            LPHANDLE handle) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  ++s.open_calls;
  int node = 0;
  if (resource) {
    const char* tag = resource->lpComment;
    if (!tag || tag[0] != '#') return ERROR_INVALID_PARAMETER;
    node = std::atoi(tag + 1);
    if (node <= 0 || std::size_t(node) >= s.nodes.size()) return ERROR_INVALID_PARAMETER;
    if (s.nodes[std::size_t(node)].type == RESOURCEDISPLAYTYPE_SHARE) return ERROR_NOT_CONTAINER;
  }
  *handle = new Enumeration{node, 0, s.nodes[std::size_t(node)].more};
  ++s.live;
  return NO_ERROR;
}

extern "C" __declspec(dllexport) DWORD WINAPI WNetCloseEnum(HANDLE handle) {
  {
    std::lock_guard<std::mutex> lock(S().mutex);
    // Only the count needs the lock; the enumeration is deleted after the lock is released.
    --S().live;
  }
  delete static_cast<Enumeration*>(handle);
  return NO_ERROR;
}

extern "C" __declspec(dllexport) DWORD WINAPI WNetEnumResourceA(HANDLE handle, LPDWORD count, LPVOID buffer,
                                                                LPDWORD size) {
  State& s = S();
  auto* e = static_cast<Enumeration*>(handle);
  HANDLE block;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    // Any count other than -1 ("as many as fit") is counted as bad but still served.
    if (*count != DWORD(-1)) ++s.bad_counts;
    // The block is read under the lock and waited on outside it, so other calls keep going while
    // this one waits.
    block = s.nodes[std::size_t(e->node)].block;
    if (block) ++s.blocked;
  }
  if (block) {
    WaitForSingleObject(block, INFINITE);
    std::lock_guard<std::mutex> lock(s.mutex);
    --s.blocked;
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  const Node& node = s.nodes[std::size_t(e->node)];
  // A failure code answers every call for that node and comes before any more replies.
  if (node.fail) return node.fail;
  if (e->more_left > 0) {
    --e->more_left;
    return ERROR_MORE_DATA;  // *size left as it was: no more room is asked for
  }
  // Once every child has been returned, each further call answers ERROR_NO_MORE_ITEMS.
  if (e->next >= node.children.size()) return ERROR_NO_MORE_ITEMS;
  // Records from the front, their texts from the back of the caller's buffer.
  auto need = [&](const Node& n) {
    // Take "\\ALPHA" (7 chars) with tag "#3": the record is the structure's size plus 8 + 3 + 13
    // bytes for the three terminated texts.
    return sizeof(NETRESOURCEA) + n.name.size() + 1 + n.tag.size() + 1 + std::strlen(kProvider) + 1;
  };
  std::size_t used_front = 0, used_back = 0;
  DWORD n = 0;
  char* base = static_cast<char*>(buffer);
  while (e->next + n < node.children.size()) {
    const Node& child = s.nodes[std::size_t(node.children[e->next + n])];
    const std::size_t want = need(child);
    // Records grow from the front and texts from the back, and a child that would make the two
    // meet ends the batch.
    if (used_front + used_back + want > *size) break;
    auto* rec = reinterpret_cast<NETRESOURCEA*>(base + used_front);
    used_front += sizeof(NETRESOURCEA);
    auto put = [&](const std::string& text) {
      used_back += text.size() + 1;
      // Each text is placed just below the previous one, counting from the buffer's end.
      char* at = base + *size - used_back;
      std::memcpy(at, text.c_str(), text.size() + 1);
      return at;
    };
    *rec = NETRESOURCEA{};
    rec->dwScope = RESOURCE_GLOBALNET;
    rec->dwType = RESOURCETYPE_ANY;
    rec->dwDisplayType = DWORD(child.type);
    rec->dwUsage = child.type == RESOURCEDISPLAYTYPE_SHARE ? RESOURCEUSAGE_CONNECTABLE : RESOURCEUSAGE_CONTAINER;
    rec->lpRemoteName = put(child.name);
    rec->lpComment = put(child.tag);
    rec->lpProvider = put(kProvider);
    ++n;
  }
  // When even the first remaining child does not fit, nothing is consumed and the size asked for
  // is that child's need plus 8. The caller's retry with a bigger buffer starts from the same
  // child.
  if (n == 0) {
    *size = DWORD(need(s.nodes[std::size_t(node.children[e->next])]) + 8);
    return ERROR_MORE_DATA;
  }
  e->next += n;
  *count = n;
  return NO_ERROR;
}

// Waits on the send block the same way a listing waits on its node's block. It then records the
// target, the byte count and the text (bytes/2 wide characters) and answers the set result.
extern "C" __declspec(dllexport) DWORD WINAPI NetMessageBufferSend(LPCWSTR, LPCWSTR target, LPCWSTR, LPBYTE text,
                                                                   DWORD bytes) {
  State& s = S();
  HANDLE block;
  {
    std::lock_guard<std::mutex> lock(s.mutex);
    block = s.send_block;
    if (block) ++s.blocked;
  }
  if (block) {
    WaitForSingleObject(block, INFINITE);
    std::lock_guard<std::mutex> lock(s.mutex);
    --s.blocked;
  }
  std::lock_guard<std::mutex> lock(s.mutex);
  ++s.sends;
  // A null target is recorded as an empty text.
  s.last_target = target ? target : L"";
  s.last_bytes = bytes;
  s.last_text.assign(reinterpret_cast<const wchar_t*>(text), bytes / sizeof(wchar_t));
  // After each new script the result is 0 until FakeNetSetSendResult sets another.
  return s.send_result;
}

extern "C" __declspec(dllexport) int WINAPI QuarnelResolveName(const char* name, char* out, int out_size) {
  State& s = S();
  std::lock_guard<std::mutex> lock(s.mutex);
  auto it = s.ips.find(name);
  // Returns 0 for an unknown name, and also when the address and its terminator do not fit: a
  // 9-character address needs an out_size of at least 10.
  if (it == s.ips.end() || int(it->second.size()) >= out_size) return 0;
  std::memcpy(out, it->second.c_str(), it->second.size() + 1);
  return int(it->second.size());
}
