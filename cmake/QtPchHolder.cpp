// Compiled only to make the shared precompiled Qt header of its target kind.
int main() { return 0; }
