procedure Reset(var Value: Integer);
begin
  Value := 0;
end;

begin
  Reset(5);
end.
