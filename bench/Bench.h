#pragma once
// A tiny harness: each measurement registers itself and prints "name: value unit" lines.

#include <QString>
#include <algorithm>
#include <chrono>
#include <functional>
#include <vector>

namespace bench {

struct Contexto {
    QString pasta;  // scratch folder for databases
    void figura(const QString& nome, double valor, const QString& unidade);
};

struct Registro {
    Registro(const char* nome, std::function<void(Contexto&)> f);
};

// Median of n timings of f, in milliseconds.
template <typename F>
double medianaMs(int n, F&& f) {
    std::vector<double> t;
    for (int i = 0; i < n; ++i) {
        const auto a = std::chrono::steady_clock::now();
        f();
        t.push_back(std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count());
    }
    std::sort(t.begin(), t.end());
    return t[t.size() / 2];
}

template <typename F>
double tempoMs(F&& f) {
    const auto a = std::chrono::steady_clock::now();
    f();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a).count();
}

}  // namespace bench
