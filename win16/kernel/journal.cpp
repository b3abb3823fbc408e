// The journal in use: a silent one until a host or a test sets its own.
#include <win16/journal.h>

namespace win16 {

namespace {

Journal silent_journal;
Journal *current_journal = &silent_journal;

}  // namespace

Journal &journal()
{
    return *current_journal;
}

void set_journal(Journal *j)
{
    current_journal = j ? j : &silent_journal;
}

}  // namespace win16
