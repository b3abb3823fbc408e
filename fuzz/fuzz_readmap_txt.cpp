// The article map reader on any "mapfile" and id list.
#include "map_target.h"

#include "quorvel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_title::read_map<TSTRUCT>("mapfile", data, size, _RetrieveTxtMapLine);
    return 0;
}
