// PutFile (64 KB blocks, progress reports, the caller pumping its messages) against python's
// ftplib storing the same 64 MB file to the same loopback server, passive, three runs each.
// Prints each run and the medians; not a test.
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "net/quarn_ftp.h"
#include "testing/ftp_server.h"
#include "testing/paths.h"
#include "testing/pump.h"

using namespace quarnel;

namespace {

// Takes v by value, so the sort leaves the caller's list alone; with three runs it picks the
// middle one. Needs at least one value.
double Median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

// Divides the counter ticks between the two readings by the counter frequency to get seconds.
double Seconds(LARGE_INTEGER a, LARGE_INTEGER b) {
  LARGE_INTEGER f;
  QueryPerformanceFrequency(&f);
  return double(b.QuadPart - a.QuadPart) / double(f.QuadPart);
}

}  // namespace

// Writes a 64 MB file, then three times uploads it with PutFile and has python's ftplib store it
// to the same server, printing every run and the medians.
int main() {
  testing::FtpServer server;
  if (!server.started()) {
    std::printf("server did not start\n%s", server.Log().c_str());
    return 1;
  }
  testing::TempDir dir;
  const std::string file = dir / "bench.bin";
  {
    std::string block(1 << 20, '\0');
    // Fills the 1 MB block with bytes taken from a multiplication of the index, so the file is not
    // one repeated byte; the block is written 64 times.
    for (std::size_t i = 0; i < block.size(); ++i) block[i] = char(i * 2654435761u >> 13);
    HANDLE h = CreateFileA(file.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS, 0, nullptr);
    for (int i = 0; i < 64; ++i) {
      DWORD n;
      WriteFile(h, block.data(), DWORD(block.size()), &n, nullptr);
    }
    CloseHandle(h);
  }

  std::vector<double> ours, python;
  for (int run = 0; run < 3; ++run) {
    net::TQuarnFTP ftp(L"flingbox");
    // Passive mode; the empty directory skips the change of folder, and the user and password
    // match the script's login.
    if (!ftp.Connect(L"127.0.0.1", L"quarn", server.port(), true, L"", L"secret")) {
      std::printf("connect failed: %s\n", ftp.Status().c_str());
      return 1;
    }
    int reports = 0;
    // Only counts the calls, so the callback adds almost no work to the timed upload.
    ftp.OnProgress = [&](std::uint64_t, std::uint64_t) { ++reports; };
    LARGE_INTEGER a, b;
    QueryPerformanceCounter(&a);
    bool ok = ftp.PutFile(net::FromAnsi(file), L"ours.bin");
    QueryPerformanceCounter(&b);
    ftp.Disconnect();
    ours.push_back(Seconds(a, b));
    std::printf("PutFile run %d: %.3f s (%s, %d progress reports)\n", run + 1, ours.back(), ok ? "ok" : "FAILED",
                reports);

    // The script writes its time to a .tmp file and renames it, so the poll below never reads a
    // half-written number.
    const std::string script = dir / "stor.py", out = dir / ("py" + std::to_string(run) + ".txt");
    testing::WriteFile(script,
                       "import ftplib, sys, time\n"
                       "f = ftplib.FTP()\n"
                       "f.connect('127.0.0.1', int(sys.argv[1]))\n"
                       "f.login('quarn', 'secret')\n"
                       "src = open(sys.argv[2], 'rb')\n"
                       "t = time.perf_counter()\n"
                       "f.storbinary('STOR py.bin', src, blocksize=65536)\n"
                       "e = time.perf_counter() - t\n"
                       "f.quit()\n"
                       "open(sys.argv[3] + '.tmp', 'w').write('%.6f' % e)\n"
                       "import os; os.replace(sys.argv[3] + '.tmp', sys.argv[3])\n");
    testing::RunUnixProgram({"/usr/bin/python3", testing::UnixPath(script), std::to_string(server.port()),
                             testing::UnixPath(file), testing::UnixPath(out)});
    // Pumps messages while waiting up to 120000 ms for python's result file.
    testing::PumpUntil([&] { return GetFileAttributesA(out.c_str()) != INVALID_FILE_ATTRIBUTES; }, 120000);
    python.push_back(std::atof(testing::ReadFile(out).c_str()));
    std::printf("ftplib  run %d: %.3f s\n", run + 1, python.back());
  }
  double m_ours = Median(ours), m_py = Median(python);
  // The ratio is PutFile's median over ftplib's, and 0 when ftplib's is not positive; above 1
  // means PutFile was slower.
  std::printf("64 MB, passive, medians of 3: PutFile %.3f s, ftplib %.3f s, ratio %.2f\n", m_ours, m_py,
              m_py > 0 ? m_ours / m_py : 0.0);
  return 0;
}
