// Compiled only to make a shared precompiled header (Qt's, GoogleTest's) of its target kind.
int main() { return 0; }
