// Placeholder entry point until the app driver lands.
int main() { return 0; }
