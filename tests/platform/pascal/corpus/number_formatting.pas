{ Numbers as text: integers in hexadecimal and unsigned by their own width (an Integer's 32 bits, an Int64's
  64), and Extended amounts rounded from their own decimal digits, alike in every formatting routine. }

const
  Amounts: array[0..5] of Extended = (2.675, 1.005, 0.125, -2.675, 1234567.125, 1.23456789012345678);

var
  I: Integer;
  K: Int64;
  W: Word;
  C: Cardinal;
  E: Extended;
  D: Double;
  N: Integer;

begin
  I := -1;
  K := -1;
  W := 65535;
  C := 4294967295;
  Print(IntToHex(I, 8) + ' ' + IntToHex(I, 2) + ' ' + IntToHex(-255, 4) + ' ' + IntToHex(K, 8) + ' ' +
    IntToHex(W, 2) + ' ' + IntToHex(C, 8) + ' ' + IntToHex(255, 1));
  Print(Format('%x %x %.4x %x %x', [I, K, 255, C, -2]));
  Print(Format('%u %u %u %u %.3u', [-1, I, K, C, 7]));

  for N := Low(Amounts) to High(Amounts) do
  begin
    E := Amounts[N];
    Print(FormatFloat('0.00', E) + ' ' + Format('%.2f', [E]) + ' ' + FloatToStrF(E, ffFixed, 15, 2) + ' ' +
      FloatToStr(E) + ' ' + FormatFloat('#,##0.000', E) + ' ' + Format('%.3n', [E]) + ' ' + FormatFloat('0.00E+00', E));
  end;

  { a Double holds 2.675 as 2.67499999999999982..., which rounds down in every routine }
  D := 2.675;
  Print(FormatFloat('0.00', D) + ' ' + Format('%.2f', [D]));
end.
