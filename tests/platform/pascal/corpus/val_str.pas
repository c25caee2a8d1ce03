{ Val and Str: Val reads a whole number within the variable's own range (ERangeError beyond it, never a wrapped
  value), takes "$", "x", "0x", "%" and "&" numbers, names in Code the first character that is no part of the
  number (the length plus one when the text ends too soon) and refuses blanks after it; an unsigned variable
  takes no minus (Code names its first digit); an integer's text ends at a #0. A float's text has one decimal point and an optional exponent. Str writes what Val reads. }

type
  TSmall = 1..10;

var
  I: Integer;
  K: Int64;
  B: Byte;
  W: Word;
  L: Cardinal;
  SI: ShortInt;
  SM: SmallInt;
  R: TSmall;
  E: Extended;
  D: Double;
  Code: Integer;
  S: string;

procedure ReadNumber(const Kind, Text: string);
var
  Value: string;
begin
  Code := -7;
  try
    if Kind = 'integer' then begin I := -1; Val(Text, I, Code); Value := IntToStr(I); end
    else if Kind = 'int64' then begin K := -1; Val(Text, K, Code); Value := IntToStr(K); end
    else if Kind = 'byte' then begin B := 7; Val(Text, B, Code); Value := IntToStr(B); end
    else if Kind = 'word' then begin W := 7; Val(Text, W, Code); Value := IntToStr(W); end
    else if Kind = 'cardinal' then begin L := 7; Val(Text, L, Code); Value := IntToStr(L); end
    else if Kind = 'shortint' then begin SI := 7; Val(Text, SI, Code); Value := IntToStr(SI); end
    else if Kind = 'smallint' then begin SM := 7; Val(Text, SM, Code); Value := IntToStr(SM); end
    else if Kind = 'small' then begin R := 7; Val(Text, R, Code); Value := IntToStr(R); end
    else if Kind = 'extended' then begin E := -1; Val(Text, E, Code); Value := FloatToStr(E); end
    else begin D := -1; Val(Text, D, Code); Value := FloatToStr(D); end;
    Print(Kind + '[' + Text + '] ' + Value + ' ' + IntToStr(Code));
  except
    on X: Exception do Print(Kind + '[' + Text + '] ' + X.ClassName);
  end;
end;

begin
  ReadNumber('integer', '12');
  ReadNumber('integer', ' -12');
  ReadNumber('integer', #9'12');
  ReadNumber('integer', '+5');
  ReadNumber('integer', '00012');
  ReadNumber('integer', '2147483647');
  ReadNumber('integer', '-2147483648');
  ReadNumber('integer', '99999999999');
  ReadNumber('integer', '2147483648');
  ReadNumber('integer', '-2147483649');
  ReadNumber('integer', '4294967295');
  ReadNumber('integer', '9223372036854775808');
  ReadNumber('integer', '99999999999x');
  ReadNumber('integer', '12x');
  ReadNumber('integer', '12 ');
  ReadNumber('integer', '1 2');
  ReadNumber('integer', '- 12');
  ReadNumber('integer', '1.5');
  ReadNumber('integer', '');
  ReadNumber('integer', '-');
  ReadNumber('integer', '$FF');
  ReadNumber('integer', '-$10');
  ReadNumber('integer', '0x10');
  ReadNumber('integer', 'X10');
  ReadNumber('integer', '%101');
  ReadNumber('integer', '&17');
  ReadNumber('integer', '$FFFFFFFF');
  ReadNumber('integer', '$80000000');
  ReadNumber('integer', '$');
  ReadNumber('integer', '0x');
  ReadNumber('integer', '$1G');
  ReadNumber('integer', '%2');
  ReadNumber('integer', '&8');
  ReadNumber('int64', '9223372036854775807');
  ReadNumber('int64', '-9223372036854775808');
  ReadNumber('int64', '9223372036854775808');
  ReadNumber('int64', '-9223372036854775809');
  ReadNumber('int64', '18446744073709551615');
  ReadNumber('int64', '$FFFFFFFFFFFFFFFF');
  ReadNumber('int64', '$8000000000000000');
  ReadNumber('int64', '-$8000000000000000');
  ReadNumber('int64', '$10000000000000000');
  ReadNumber('int64', '9223372036854775808x');
  ReadNumber('byte', '255');
  ReadNumber('byte', '256');
  ReadNumber('byte', '-1');
  ReadNumber('byte', '300x');
  ReadNumber('word', '65535');
  ReadNumber('word', '65536');
  ReadNumber('word', '$10000');
  ReadNumber('cardinal', '4294967295');
  ReadNumber('cardinal', '4294967296');
  ReadNumber('cardinal', '$FFFFFFFF');
  ReadNumber('cardinal', '-0');
  ReadNumber('cardinal', '18446744073709551615');
  ReadNumber('cardinal', '18446744073709551616');
  ReadNumber('shortint', '-128');
  ReadNumber('shortint', '128');
  ReadNumber('shortint', '-129');
  ReadNumber('shortint', '$FF');
  ReadNumber('shortint', '$80');
  ReadNumber('shortint', '-$80');
  ReadNumber('shortint', '-$81');
  ReadNumber('shortint', '-$7F');
  ReadNumber('shortint', '-$FF');
  ReadNumber('shortint', '-%10000000');
  ReadNumber('shortint', '-%11111111');
  ReadNumber('shortint', '-&200');
  ReadNumber('shortint', '-&201');
  ReadNumber('shortint', '-0x80');
  ReadNumber('shortint', '-$100');
  ReadNumber('smallint', '-$8000');
  ReadNumber('smallint', '-$8001');
  ReadNumber('smallint', '-$FFFF');
  ReadNumber('smallint', '$FFFF');
  ReadNumber('integer', '-$80000000');
  ReadNumber('integer', '-$80000001');
  ReadNumber('integer', '-$FFFFFFFF');
  ReadNumber('integer', '-$7FFFFFFF');
  ReadNumber('int64', '-$7FFFFFFFFFFFFFFF');
  ReadNumber('byte', '-$1');
  ReadNumber('byte', '-0x1');
  ReadNumber('byte', '-%1');
  ReadNumber('byte', '-$');
  ReadNumber('byte', '-00');
  ReadNumber('byte', '-001');
  ReadNumber('cardinal', '-$1');
  ReadNumber('cardinal', '-&0');
  ReadNumber('word', '- 1');
  ReadNumber('small', '5');
  ReadNumber('small', '11');
  ReadNumber('small', '0');

  ReadNumber('extended', '12.5');
  ReadNumber('extended', ' 12.5');
  ReadNumber('extended', '12.5 ');
  ReadNumber('extended', #9'1.5');
  ReadNumber('extended', '12.5x');
  ReadNumber('extended', '12,5');
  ReadNumber('extended', '1..5');
  ReadNumber('extended', '1.5.');
  ReadNumber('extended', '.5');
  ReadNumber('extended', '+.5');
  ReadNumber('extended', '5.');
  ReadNumber('extended', '1.5E+3');
  ReadNumber('extended', '1e-5000');
  ReadNumber('extended', '1e400');
  ReadNumber('extended', '1e');
  ReadNumber('extended', '1.5e');
  ReadNumber('extended', '1.5e3x');
  ReadNumber('extended', '');
  ReadNumber('extended', '-');
  ReadNumber('extended', 'x');
  ReadNumber('extended', '$10');
  ReadNumber('double', '1.5');
  ReadNumber('double', '1e308');
  ReadNumber('double', '1e400');

  { the number ends at a #0 }
  Val('12'#0, I, Code);
  Print('#0: ' + IntToStr(I) + ' ' + IntToStr(Code));
  Val('-34'#0'5', K, Code);
  Print('#0: ' + IntToStr(K) + ' ' + IntToStr(Code));
  Val('0'#0, B, Code);
  Print('#0: ' + IntToStr(B) + ' ' + IntToStr(Code));
  Val('$'#0, I, Code);
  Print('#0: ' + IntToStr(Code));
  Val(#0'1', I, Code);
  Print('#0: ' + IntToStr(Code));
  Val('-0'#0, B, Code);
  Print('#0: ' + IntToStr(Code));
  Val('1.5'#0, D, Code);
  Print('#0: ' + IntToStr(Code));

  Str(-12, S);
  Val(S, I, Code);
  Print(S + ' ' + IntToStr(I) + ' ' + IntToStr(Code));
  K := Low(Int64);
  Str(K, S);
  Val(S, K, Code);
  Print(S + ' ' + IntToStr(K) + ' ' + IntToStr(Code));
end.
