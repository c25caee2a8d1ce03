{ The interpreter's benchmark: integer, float, trial-division, string-append and call loops. }

function Fib(N: Integer): Integer;
begin
  if N < 2 then
    Result := N
  else
    Result := Fib(N - 1) + Fib(N - 2);
end;

var
  I, J, Sum, Primes: Integer;
  F: Double;
  S: string;
  IsPrime: Boolean;
begin
  Sum := 0;
  for I := 1 to 10000000 do
    Sum := (Sum + I mod 7) mod 1000003;
  Print(IntToStr(Sum));

  F := 0;
  for I := 1 to 10000000 do
    F := F + 1 / I;
  Print(FormatFloat('0.000000', F));

  Primes := 0;
  for I := 2 to 30000 do
  begin
    IsPrime := True;
    J := 2;
    while J * J <= I do
    begin
      if I mod J = 0 then
      begin
        IsPrime := False;
        Break;
      end;
      Inc(J);
    end;
    if IsPrime then
      Inc(Primes);
  end;
  Print(IntToStr(Primes));

  S := '';
  for I := 1 to 200000 do
    S := S + 'x';
  Print(IntToStr(Length(S)));

  Print(IntToStr(Fib(32)));
end.
