{ Ordinals and floats: the integer kinds, div and mod with negative operands, shifts and bit operations,
  characters, enumerations and subranges, Booleans, the float kinds and Currency, conversions between them. }

type
  TColor = (clRed, clGreen, clBlue, clYellow);
  TDigit = 0..9;
  TLetter = 'a'..'z';
  TWarm = clRed..clYellow;

const
  Limit = 10;
  Half = Limit div 2;
  Ratio = 2.5;
  Big: Int64 = 9000000000;
  Mask = $FF00;

var
  B: Byte;
  SI: ShortInt;
  SM: SmallInt;
  W: Word;
  I: Integer;
  C: Cardinal;
  L: Int64;
  D: TDigit;
  Ch: Char;
  Letter: TLetter;
  Color: TColor;
  Warm: TWarm;
  Flag, Other: Boolean;
  S: Single;
  Dbl: Double;
  E: Extended;
  Cur: Currency;

begin
  B := 200;
  SI := -100;
  SM := -30000;
  W := 60000;
  I := -2000000000;
  C := 4000000000;
  L := Big * 3;
  Print(IntToStr(B) + ' ' + IntToStr(SI) + ' ' + IntToStr(SM) + ' ' + IntToStr(W) + ' ' + IntToStr(I));
  Print(IntToStr(C) + ' ' + IntToStr(L) + ' ' + IntToStr(Half) + ' ' + IntToStr(Mask));
  Print(IntToStr(B + SI) + ' ' + IntToStr(W * 2) + ' ' + IntToStr(C div 3) + ' ' + IntToStr(L mod 7));

  Print(IntToStr(-7 div 2) + ' ' + IntToStr(-7 mod 2) + ' ' + IntToStr(7 div -2) + ' ' + IntToStr(7 mod -2));
  I := 13;
  Print(IntToStr(I shl 3) + ' ' + IntToStr(I shr 2) + ' ' + IntToStr(I and 6) + ' ' + IntToStr(I or 6) + ' ' +
    IntToStr(I xor 6) + ' ' + IntToStr(not I));

  Ch := 'A';
  Print(Ch + IntToStr(Ord(Ch)) + Chr(Ord(Ch) + 2) + Succ(Ch) + Pred('z') + #33);
  Letter := 'q';
  Inc(Letter, 3);
  Print(Letter + ' ' + IntToStr(Ord(High(TLetter)) - Ord(Low(TLetter))));

  Color := clGreen;
  Inc(Color);
  Print(IntToStr(Ord(Color)) + ' ' + IntToStr(Ord(High(TColor))) + ' ' + IntToStr(Ord(Pred(clBlue))));
  if Color = clBlue then
    Print('blue');
  if (Color > clRed) and (Color < clYellow) then
    Print('between');
  Warm := clBlue;
  Print(IntToStr(Ord(Warm)));
  D := 7;
  Dec(D, 2);
  Print(IntToStr(D) + ' ' + IntToStr(High(TDigit)));

  Flag := True;
  Other := not Flag;
  Print(BoolToStr(Flag and Other, True) + ' ' + BoolToStr(Flag or Other, True) + ' ' +
    BoolToStr(Flag xor Other, True) + ' ' + BoolToStr(Ord(Flag) = 1, True));
  if Odd(I) and (I > Limit) then
    Print('odd and large');

  Dbl := 10 / 4;
  E := Ratio * 3;
  S := 0.5;
  Print(FloatToStr(Dbl) + ' ' + FloatToStr(E) + ' ' + FloatToStr(S) + ' ' + FloatToStr(1 / 3));
  Print(IntToStr(Round(2.5)) + ' ' + IntToStr(Round(3.5)) + ' ' + IntToStr(Round(-2.5)) + ' ' +
    IntToStr(Trunc(-7.9)) + ' ' + FloatToStr(Int(7.9)) + ' ' + FloatToStr(Frac(7.25)));
  Dbl := I;
  Dbl := Dbl + B;
  Print(FloatToStr(Dbl) + ' ' + FloatToStr(Abs(-1.5)) + ' ' + IntToStr(Abs(-12)) + ' ' + IntToStr(Sqr(9)));
  Print(FloatToStr(1E20) + ' ' + FloatToStr(123456789012345678.0) + ' ' + FloatToStr(0.000125));
  if Dbl > 200 then
    Print('greater');

  Cur := 12.3456;
  Cur := Cur * 2;
  Print(CurrToStr(Cur) + ' ' + CurrToStr(Cur + 0.0001));
end.
