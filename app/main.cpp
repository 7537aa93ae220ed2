#include <cstdio>
int main() { std::puts("pingfen: under construction"); return 1; }
