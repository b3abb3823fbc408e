// The illustration map reader on any "imgtit.map" and id list.
#include "map_target.h"

#include "quorvel.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_title::read_map<ISTRUCT>("imgtit.map", data, size, _RetrieveImgMapLine);
    return 0;
}
