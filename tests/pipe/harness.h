// Runs an engine program as a child process and talks to it through pipes.
#pragma once

#include <string>
#include <vector>

struct PipeConfig {
    std::string program;  // path of the program under test
    std::string suffix;   // "x64" or "w32"
};

extern PipeConfig pipe_config;

class EngineProcess {
public:
    // Starts pipe_config.program; with nonblocking_input its standard input
    // is a pipe whose read end is non-blocking, as some hosts hand it over.
    explicit EngineProcess(bool nonblocking_input = false);
    ~EngineProcess();
    EngineProcess(const EngineProcess&) = delete;
    EngineProcess& operator=(const EngineProcess&) = delete;

    // Writes raw bytes; send() adds the line feed.
    void write_raw(const std::string& bytes);
    void send(const std::string& line) { write_raw(line + "\n"); }
    void close_input();

    // Next output line without its line feed; false on timeout or end of output.
    bool read_line(std::string& out, int timeout_ms = 5000);
    // Lines up to and including the first one equal to last.
    std::vector<std::string> read_until(const std::string& last, int timeout_ms = 5000);
    // True when nothing arrives within the time.
    bool silent_for(int timeout_ms);
    // Waits for the process to end; returns its exit status, or -1 on
    // timeout or death by signal.
    int wait_exit(int timeout_ms = 5000);

    // Sends "isready" and reads up to "readyok"; returns the lines before it.
    std::vector<std::string> fence();

private:
    int pid_ = -1;
    int to_child_ = -1;
    int from_child_ = -1;
    std::string pending_;
    bool exited_ = false;
};

// Reads the three banner lines that every start prints.
void skip_banner(EngineProcess& engine);
