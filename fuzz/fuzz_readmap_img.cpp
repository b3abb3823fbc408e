// The illustration map reader on any "imgtit.map", id list and fault, every
// record checked against the reference reader (reference.h).
#include "map_target.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_title::read_map<ISTRUCT>("imgtit.map", data, size, _RetrieveImgMapLine,
                                  reference::image_records);
    return 0;
}
