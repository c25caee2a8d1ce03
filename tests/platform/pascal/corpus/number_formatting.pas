{ Numbers as text: integers in hexadecimal and unsigned by their own width (an Integer's 32 bits, an Int64's
  64). }

var
  I: Integer;
  K: Int64;
  W: Word;
  C: Cardinal;

begin
  I := -1;
  K := -1;
  W := 65535;
  C := 4294967295;
  Print(IntToHex(I, 8) + ' ' + IntToHex(I, 2) + ' ' + IntToHex(-255, 4) + ' ' + IntToHex(K, 8) + ' ' +
    IntToHex(W, 2) + ' ' + IntToHex(C, 8) + ' ' + IntToHex(255, 1));
  Print(Format('%x %x %.4x %x %x', [I, K, 255, C, -2]));
  Print(Format('%u %u %u %u %.3u', [-1, I, K, C, 7]));
end.
