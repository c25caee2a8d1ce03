{ Amounts: Currency keeps all its digits and raises EInvalidOp when an operation or a conversion leaves its
  range, where a wrapped amount would go on unnoticed; StrToCurr, Val and a Variant holding text read the
  decimal text exactly; text read into an Extended keeps the Extended's precision, like a literal. (Each
  amount is shown through an Extended too, so that a compiler that raises on the next float operation raises
  within the same try.) An amount meets an Int64 exactly. A Variant holding an amount computes with amounts:
  the other operand enters as an amount (an integer as itself), and +, -, * and / of an amount give an
  amount. Format and FloatToStrF at 19 digits show every digit of an amount. }

var
  C, D: Currency;
  K: Int64;
  E: Extended;
  Code, N: Integer;
  V, W: Variant;

procedure Show(const What: string; Amount: Currency);
var
  X: Extended;
begin
  X := Amount;
  Print(What + ' ' + CurrToStr(Amount) + ' ' + FloatToStr(X));
end;

procedure Failed(const What: string; E: Exception);
begin
  Print(What + ' ' + E.ClassName);
end;

procedure ShowVariant(const What: string; const Value: Variant);
var
  Amount: Currency;
begin
  Amount := Value;
  Print(What + ' ' + IntToStr(VarType(Value)) + ' ' + CurrToStr(Amount));
end;

procedure ShowText(const What: string; const Text: Variant);
var
  Amount: Currency;
begin
  try
    Amount := Text;
    Show(What, Amount);
  except
    on X: Exception do Failed(What, X);
  end;
end;

procedure ReadAmount(const Text: string);
var
  Amount: Currency;
begin
  Amount := -1;
  Val(Text, Amount, Code);
  Print('val [' + Text + '] ' + CurrToStr(Amount) + ' ' + IntToStr(Code));
end;

begin
  Show('digits', 123456789012.3456);
  Show('max', 922337203685477.5807);
  Show('min', -922337203685477.5807);
  Show('small', -0.5);
  Show('zero', 0);
  C := 4611686018427.3877;
  D := 2;
  Show('product', C * D);
  Show('quotient', C * D / 4);

  C := 900000000000000;
  D := 900000000000000;
  try C := C + D; Show('sum', C); except on X: Exception do Failed('sum', X); end;
  C := -900000000000000;
  try C := C - D; Show('difference', C); except on X: Exception do Failed('difference', X); end;
  C := 900000000000000;
  try C := C * 11; Show('times', C); except on X: Exception do Failed('times', X); end;
  try C := C * D; Show('product', C); except on X: Exception do Failed('product', X); end;
  C := 900000000000000;
  D := 0.0001;
  try C := C / D; Show('quotient', C); except on X: Exception do Failed('quotient', X); end;
  C := 922337203685477;
  try C := Sqr(C); Show('square', C); except on X: Exception do Failed('square', X); end;
  K := 1000000000000000;
  try C := K; Show('int64', C); except on X: Exception do Failed('int64', X); end;
  E := 1e20;
  try C := E; Show('extended', C); except on X: Exception do Failed('extended', X); end;
  E := -1e20;
  try C := E; Show('negative', C); except on X: Exception do Failed('negative', X); end;
  C := -922337203685477.5807;
  try C := C - 1; Show('below', C); except on X: Exception do Failed('below', X); end;

  Show('text', StrToCurr('0.00015'));
  Show('half', StrToCurr('0.00025'));
  Show('above half', StrToCurr('0.000251'));
  Show('negative', StrToCurr('-0.00015'));
  Show('long', StrToCurr('92233720368547.5807'));
  try Show('too large', StrToCurr('922337203685477.5808')); except on X: Exception do Failed('too large', X); end;
  try Show('far too large', StrToCurr('1e20')); except on X: Exception do Failed('far too large', X); end;

  E := StrToFloat('2.675');
  Print(FormatFloat('0.00', E) + ' ' + FormatFloat('0.00', 2.675) + ' ' + BoolToStr(E = 2.675, True));
  E := StrToFloatDef('0.1', 0);
  Print(BoolToStr(E = 0.1, True) + ' ' + FloatToStr(StrToFloat('1e400')) + ' ' + FloatToStr(StrToFloatDef('1e4000', 7)));
  if TryStrToFloat('2.675', E) then
    Print(FormatFloat('0.00', E));
  Val('2.675', E, Code);
  Print(FormatFloat('0.00', E) + ' ' + IntToStr(Code));
  Print(Format('%d|%25d|%.20d', [Low(Int64), Low(Int64), Low(Int64)]));

  C := 1;
  K := 1000000000000000;
  Print(BoolToStr(C < K, True) + ' ' + BoolToStr(K > C, True) + ' ' + BoolToStr(C = K, True));
  K := High(Int64);
  Print(BoolToStr(C < K, True) + ' ' + BoolToStr(K >= C, True));
  K := Low(Int64);
  Print(BoolToStr(C > K, True) + ' ' + BoolToStr(C <> K, True));
  C := 922337203685477.5807;
  K := 922337203685477;
  Print(BoolToStr(C > K, True) + ' ' + BoolToStr(C < K + 1, True));
  C := 0.0001;
  K := 1000000000000000;
  Show('times int64', C * K);
  Show('int64 times', K * C);
  C := -900000000000000;
  Show('plus int64', C + K);
  Show('int64 plus', K + C);
  C := 900000000000000;
  Show('minus int64', C - K);
  C := -0.0001;
  K := High(Int64);
  Show('lowest product', C * K);
  C := 0.0001;
  K := Low(Int64);
  Show('lowest amount', C * K);

  C := 10;
  V := C;
  ShowVariant('third', V / 3);
  ShowVariant('plus one', V + 1);
  ShowVariant('minus', V - 1.5);
  ShowVariant('negated', -V);
  K := 4;
  W := K;
  ShowVariant('by int64', V / W);
  ShowVariant('int64 by', W / V);
  ShowVariant('int64 times', W * V);
  W := '2.5';
  ShowVariant('times text', V * W);
  E := 1 / 3;
  W := E;
  ShowVariant('times third', V * W);
  ShowVariant('by third', V / W);
  ShowVariant('third by', W / V);
  C := 0.0003;
  V := C;
  ShowVariant('half even', V / 2);
  D := 0.5;
  ShowVariant('half even product', V * D);
  C := 0.0001;
  V := C;
  ShowVariant('half even down', V * D);
  C := -0.0003;
  V := C;
  ShowVariant('negative half even', V * D);
  C := -0.0001;
  V := C;
  ShowVariant('negative half', V / 2);
  C := 0.0015;
  V := C;
  K := 10;
  W := K;
  ShowVariant('tenth', V / W);
  C := 922337203685477.5807;
  V := C;
  ShowVariant('below max', V - 0.0001);
  try ShowVariant('past max', V + 0.0001); except on X: Exception do Failed('past max', X); end;
  C := -922337203685477.5807;
  V := C;
  ShowVariant('negated min', -V);
  C := 0;
  V := C;
  for N := 1 to 1000000 do
    V := V + 19.99;
  ShowVariant('sum', V);
  C := 1234567890123.4567;
  V := C;
  ShowVariant('large plus one', V + 1);
  C := 12345678.1234;
  V := C;
  C := 1234567.8901;
  ShowVariant('product', V * C);
  C := 2.5;
  V := C;
  N := V;
  Print('rounded ' + IntToStr(N));
  C := 3.5;
  V := C;
  N := V;
  Print('rounded ' + IntToStr(N));
  C := 0;
  V := C;
  E := 0.00004;
  W := E;
  Print(BoolToStr(V = W, True) + ' ' + BoolToStr(V < W, True));
  C := 922337203685477;
  V := C;
  try ShowVariant('variant sum', V + V); except on X: Exception do Failed('variant sum', X); end;
  try ShowVariant('variant quotient', V / 0); except on X: Exception do Failed('variant quotient', X); end;
  C := 0;
  V := C;
  try ShowVariant('zero by zero', V / 0); except on X: Exception do Failed('zero by zero', X); end;

  ShowText('variant text', '98765432109876.5432');
  ShowText('variant small', '0.00015');
  ShowText('variant tie', '-0.00005');
  ShowText('variant long tie', '12345678901234.56785');
  ShowText('variant exponent', '1.5e3');
  ShowText('variant max', '922337203685477.5807');
  ShowText('variant min', '-922337203685477.5808');
  ShowText('variant past max', '922337203685477.5808');

  C := 922337203685477.5807;
  Print(Format('%.4f|%.4n|%f|%.0f', [C, C, C, C]));
  Print(FloatToStrF(C, ffFixed, 19, 4) + '|' + FloatToStrF(C, ffNumber, 19, 2) + '|' + FloatToStrF(C, ffGeneral, 19, 4));
  C := -922337203685477.5808;
  Print(Format('%.4f|%.4n', [C, C]) + '|' + FloatToStrF(C, ffFixed, 19, 4));
  C := 123456789012345.6789;
  Print(Format('%.4f|%.3f|%.2n', [C, C, C]) + '|' + FloatToStrF(C, ffFixed, 19, 2));
  C := 0.0015;
  Print(Format('%.3f|%.0f', [C, C]) + '|' + FloatToStrF(C, ffFixed, 19, 3));

  ReadAmount('12');
  ReadAmount('12.34');
  ReadAmount('922337203685477');
  ReadAmount('-922337203685477.5808');
  ReadAmount('0.00025');
  ReadAmount('-0.00015');
  ReadAmount('-0.00005');
  ReadAmount('1.23456789');
  ReadAmount('12345678901234.56785');
  ReadAmount('1E-2');
  ReadAmount('1.5e-3');
  ReadAmount(' 12');
  ReadAmount('12.3x');
  ReadAmount('12 ');
  ReadAmount('1,5');
  ReadAmount('$10');
  ReadAmount('');
  ReadAmount('1e');
  ReadAmount('0e20');
  Show('zero text', StrToCurr('0e20'));
end.
