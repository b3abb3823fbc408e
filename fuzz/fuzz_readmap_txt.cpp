// The article map reader on any "mapfile", id list and fault, every record
// checked against the reference reader (reference.h).
#include "map_target.h"
#include "reference.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzz_title::read_map<TSTRUCT>("mapfile", data, size, _RetrieveTxtMapLine,
                                  reference::article_records);
    return 0;
}
