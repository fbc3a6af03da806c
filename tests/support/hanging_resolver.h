#pragma once
// A name server that never answers, for one host name. The process's getaddrinfo(), asked for
// HangingHost while a HangingResolver lives, waits until that resolver ends (or the wait bound
// runs out) and then finds nothing; asked for any other name, or with no resolver alive, it is
// the system's own. libcurl resolves on a thread of its own: that thread is what hangs, as it
// does with a name server that takes its time to give up.
//
// The stand-in replaces getaddrinfo() for the whole test executable that links this file.

namespace test_support {

inline constexpr const char* HangingHost = "servidor-mudo.vestrina.test";

class HangingResolver {
public:
    HangingResolver();
    // Lets every held lookup go and waits until each has returned.
    ~HangingResolver();
    HangingResolver(const HangingResolver&) = delete;
    HangingResolver& operator=(const HangingResolver&) = delete;

    // Lookups of HangingHost held now.
    int holding() const;
};

} // namespace test_support
