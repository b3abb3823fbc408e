// The journal in use: a silent one until a host or a test sets its own.
#include <win16/journal.h>
#include <win16/loader.h>

#include "caller.h"

namespace win16 {

namespace {

Journal silent_journal;
Journal *current_journal = &silent_journal;
const void *reporting_caller = nullptr;  // the code behind the report under way

}  // namespace

Journal &journal()
{
    return *current_journal;
}

void set_journal(Journal *j)
{
    current_journal = j ? j : &silent_journal;
}

CallerScope::CallerScope(const void *return_address) : outer_(reporting_caller)
{
    reporting_caller = return_address;
}

CallerScope::~CallerScope()
{
    reporting_caller = outer_;
}

HINSTANCE calling_module()
{
    return module_at(reporting_caller);
}

}  // namespace win16
