#include "title_folder.h"

#include "quorvel.h"

#include <win16/dos.h>
#include <win16/faults.h>
#include <win16/journal.h>

#include <cstdlib>
#include <cstring>

namespace fuzz_title {
namespace {

// Message boxes end at once on the null front end; this journal takes no
// note of them, so that a long run stays flat in memory.
class Silent : public win16::Journal {};

// The title lives on a memory drive: a run writes no file, and an
// execution costs no system call.
void set_up()
{
    static const bool done = [] {
        static Silent silent;
        win16::set_journal(&silent);
        win16::dos::mount_memory('Q');
        std::strcpy(tLinkFile, "Q:\\dtxt.lnk");
        std::strcpy(iLinkFile, "Q:\\dimg.lnk");
        std::strcpy(gLinkFile, "Q:\\dgls.lnk");
        std::strcpy(tMapFile, "Q:\\mapfile");
        std::strcpy(iMapFile, "Q:\\imgtit.map");
        return true;
    }();
    (void)done;
}

}  // namespace

void write(const char *name, std::string_view bytes)
{
    set_up();
    if (!win16::dos::put_file('Q', name, bytes))
        std::abort();
}

std::string take_line(std::string_view &input)
{
    size_t end = input.find('\n');
    std::string line(input.substr(0, end));
    input.remove_prefix(end == std::string_view::npos ? input.size() : end + 1);
    return line;
}

std::vector<INT> take_ids(std::string_view &input)
{
    auto take16 = [&input](INT &v) {
        if (input.size() < 2)
            return false;
        v = INT(uint8_t(input[0]) | uint8_t(input[1]) << 8);
        input.remove_prefix(2);
        return true;
    };
    INT count = 0;
    take16(count);
    std::vector<INT> ids;
    INT id;
    while (ids.size() < size_t(uint16_t(count) % (MAXIDS + 1)) && take16(id))
        ids.push_back(id);
    return ids;
}

FaultChoice take_fault(std::string_view &input)
{
    FaultChoice f;
    if (input.size() >= 2) {
        f.fault = Fault(uint8_t(input[0]) % kFaults);
        if (f.fault == kReadFails)
            f.reads = uint8_t(input[1]) % 16;
        input.remove_prefix(2);
    }
    return f;
}

void set_fault(const FaultChoice &f, const char *file)
{
    std::string path = std::string("Q:\\") + file;
    switch (f.fault) {
    case kOpenFails:
        win16::faults::fail_open(path);
        break;
    case kReadFails:
        win16::faults::fail_read(path, f.reads);
        break;
    case kMemoryFails:
        win16::faults::fail_next_alloc();
        win16::faults::fail_next_lock();
        break;
    default:
        break;
    }
}

void require(bool ok)
{
    if (!ok)
        std::abort();
}

}  // namespace fuzz_title
