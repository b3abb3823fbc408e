// Who made a Windows call, for the journal's calling_module().
#pragma once

namespace win16 {

// Marks the code at `return_address` as the caller of what the journal
// reports while the scope lasts.  Take the address at the call's entry:
// __builtin_return_address(0) of the Windows routine itself.
class CallerScope {
public:
    explicit CallerScope(const void *return_address);
    ~CallerScope();
    CallerScope(const CallerScope &) = delete;
    CallerScope &operator=(const CallerScope &) = delete;

private:
    const void *outer_;
};

}  // namespace win16
