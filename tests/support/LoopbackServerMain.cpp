// penwick_loopback_server: the tests' loopback HTTP server as a program of its own, for the smoke tests.
//
//   penwick_loopback_server --port-file FILE --log FILE [--requests N] [--seconds S]
//                           [--answer PATH STATUS BODY_FILE]... [--silent PATH]...
//
// --silent adds an answer to the path that keeps the connection open without answering until the server ends.
// Writes the port it listens on (127.0.0.1) into the port file once it listens, then one line per request into the
// log as it arrives: METHOD, the path and the body, separated by single blanks. Ends after N requests or S seconds
// (20 unless given).
#include <chrono>
#include <cstdlib>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>

#include "tests/support/LoopbackHttpServer.h"

namespace {

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

}  // namespace

int main(int argc, char** argv) {
    testsupport::LoopbackHttpServer::Options options;
    std::string portFile, logFile;
    struct Answer {
        std::string path;
        testsupport::ScriptedAnswer answer;
    };
    std::vector<Answer> answers;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        auto next = [&]() -> std::string {
            if (i + 1 >= argc) {
                std::cerr << "missing value after " << arg << "\n";
                std::exit(2);
            }
            return argv[++i];
        };
        if (arg == "--port-file") {
            portFile = next();
        } else if (arg == "--log") {
            logFile = next();
        } else if (arg == "--requests") {
            options.maxRequests = std::stoul(next());
        } else if (arg == "--seconds") {
            options.lifetimeSeconds = std::stoi(next());
        } else if (arg == "--answer") {
            Answer a;
            a.path = next();
            a.answer.status = std::stoi(next());
            a.answer.body = readFile(next());
            a.answer.contentType = a.path.find("version") != std::string::npos ? "application/json" : "text/xml";
            answers.push_back(std::move(a));
        } else if (arg == "--silent") {
            Answer a;
            a.path = next();
            a.answer.silent = true;
            answers.push_back(std::move(a));
        } else {
            std::cerr << "unknown argument " << arg << "\n";
            return 2;
        }
    }
    if (portFile.empty() || logFile.empty()) {
        std::cerr << "usage: penwick_loopback_server --port-file FILE --log FILE [--requests N] [--seconds S] "
                     "[--answer PATH STATUS BODY_FILE]... [--silent PATH]...\n";
        return 2;
    }
    testsupport::LoopbackHttpServer server(options);
    for (Answer& a : answers) server.answer(a.path, std::move(a.answer));
    std::ofstream log(logFile, std::ios::app);
    {
        std::ofstream port(portFile + ".part");
        port << server.port() << "\n";
    }
    std::rename((portFile + ".part").c_str(), portFile.c_str());
    size_t written = 0;
    auto writeNew = [&] {
        auto requests = server.requests();
        for (; written < requests.size(); ++written) {
            const auto& r = requests[written];
            log << r.method << " " << r.path << " " << r.body << "\n";
        }
        log.flush();
    };
    while (server.isRunning()) {
        writeNew();
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    writeNew();
    return 0;
}
