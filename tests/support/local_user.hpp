#pragma once
// A user of this computer for the life of the value, made and removed as root (Linux): the tests
// of what one user's run may show another.

#include <grp.h>
#include <pwd.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "support/files.hpp"

namespace test {

class LocalUser {
public:
    LocalUser() : name_("qn-test-" + std::to_string(getpid()))
    {
        made_ = run_process("/usr/sbin/useradd", {"--no-create-home", "--shell", "/usr/sbin/nologin", name_}, PATH)
                    .status == 0;
        if (const passwd* pw = made_ ? getpwnam(name_.c_str()) : nullptr) {
            uid_ = pw->pw_uid;
            gid_ = pw->pw_gid;
        }
    }
    ~LocalUser()
    {
        if (made_)
            run_process("/usr/sbin/userdel", {name_}, PATH);
    }
    LocalUser(const LocalUser&) = delete;
    LocalUser& operator=(const LocalUser&) = delete;

    bool made() const { return uid_.has_value(); }
    const std::string& name() const { return name_; }
    std::optional<uid_t> uid() const { return uid_; }
    std::optional<gid_t> gid() const { return gid_; }

private:
    inline static const std::vector<std::string> PATH = {"PATH=/usr/sbin:/usr/bin:/sbin:/bin"};
    std::string name_;
    bool made_ = false;
    std::optional<uid_t> uid_;
    std::optional<gid_t> gid_;
};

}  // namespace test
