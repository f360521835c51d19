// A program that only links one engine library with what that library declares.
int main()
{
   return 0;
}
