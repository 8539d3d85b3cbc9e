#pragma once
// Data folder sources for tests: the environment and the account's home as the test
// sets them, and a temporary folder of the test's choosing (one that cannot hold a
// folder makes the last fallback fail).
#include <map>
#include <string>

#include "platform/DataFolderSources.h"

namespace Platform {

class FakeDataFolderSources : public DataFolderSources {
public:
    std::string Variable(const char* name) const override
    {
        auto it = variables.find(name);
        return it == variables.end() ? std::string() : it->second;
    }
    std::string AccountHome() const override { return accountHome; }
    std::string TemporaryBase() const override { return temporaryBase; }
    unsigned Account() const override { return account; }

    std::map<std::string, std::string> variables;
    std::string accountHome;
    std::string temporaryBase = "/tmp";
    unsigned account = 4242;
};

} // namespace Platform
