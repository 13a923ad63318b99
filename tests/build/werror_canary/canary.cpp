// -Wunused-variable (from -Wall): the one warning this file exists for.
int main() {
  int unused = 0;
  return 0;
}
