#pragma once
// Where the per-user data folder comes from, one source after another: the
// environment, the account's entry in the password database, and the temporary folder
// a private folder is made under for an account without a home. Behind an interface
// so that tests can make every source fail, as no real machine lets them.
#include <string>

namespace Platform {

class DataFolderSources {
public:
    virtual ~DataFolderSources() = default;
    // An environment variable's value; empty when it is unset.
    virtual std::string Variable(const char* name) const = 0;
    // The account's home from the password database: an absolute path naming a folder,
    // or empty.
    virtual std::string AccountHome() const = 0;
    // The folder the private fallback folder is made under.
    virtual std::string TemporaryBase() const = 0;
    // The account the private folder belongs to.
    virtual unsigned Account() const = 0;
};

class SystemDataFolderSources : public DataFolderSources {
public:
    std::string Variable(const char* name) const override;
    std::string AccountHome() const override;
    std::string TemporaryBase() const override { return "/tmp"; }
    unsigned Account() const override;
};

DataFolderSources& GetDataFolderSources();
// Why UserDataFolder found none: no home, and why no private folder could be made.
std::string NoDataFolderCause();
// Null restores the system's. A private folder made from the sources before is
// forgotten, so that the next look asks the new ones.
void SetDataFolderSources(DataFolderSources* sources);

} // namespace Platform
