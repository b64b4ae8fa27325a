// A behaviour that writes every hook it receives into a shared journal, for order tests.
#pragma once

#include "platform/World.h"

#include <string>
#include <vector>

struct Journal {
    std::vector<std::string> lines;
    void add(const std::string& s) { lines.push_back(s); }
    int count(const std::string& s) const {
        int n = 0;
        // The whole line has to match: counting "r.ping" leaves out "r2.ping".
        for (auto& l : lines) n += l == s;
        return n;
    }
};

class Recorder : public ls::Behaviour {
    LS_COMPONENT(Recorder)
public:
    // Not owned. While it is null nothing is written, though ping and value still update their
    // fields. Once set, it must outlive this component, whose closing hooks still write to it.
    Journal* journal = nullptr;
    std::string id = "r";
    int pings = 0;
    float lastValue = 0;

    void awake() override { note("awake"); }
    void onEnable() override { note("onEnable"); }
    void start() override { note("start"); }
    void update() override { note("update"); }
    void fixedUpdate() override { note("fixedUpdate"); }
    void lateUpdate() override { note("lateUpdate"); }
    void onDisable() override { note("onDisable"); }
    void onDestroy() override { note("onDestroy"); }

    void ping() { ++pings; note("ping"); }
    void pong() { note("pong"); }
    void value(float v) { lastValue = v; note("value"); }
    void done() { note("done"); }

private:
    // Joins id and event, giving lines such as "r.ping", so several recorders can share one
    // journal and still be told apart.
    void note(const std::string& what) {
        if (journal) journal->add(id + "." + what);
    }
};
